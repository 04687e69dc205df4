/*
 * Runs the external editor round trip in three calls the window makes in order. begin stores the
 * editor's text, writes the current item's text to the exchange file, and keeps the label, text,
 * encoding, program and path it used. fileChanged can poll that file while the program runs.
 * finish reads the file back in the same encoding and replaces the editor text. Every compare goes
 * through sameText, so an editor that only adds or drops final line breaks leaves the item alone.
 */
#include "exchange/ExternalEdit.h"

#include "Messages.h"
#include "document/CQuilloryDoc.h"
#include "platform/Prompter.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

QStringView trimmedEnd(QStringView text)
{
    // Line feeds go first, then carriage returns: "a\r\n" becomes "a\r", then "a", so CR LF and LF
    // endings compare equal.
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    while (text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text;
}

} // namespace

ExternalEdit::ExternalEdit(CQuilloryDoc &doc)
    : m_doc(doc)
{
}

QString ExternalEdit::exchangePath(const CQuilloryDoc &doc)
{
    return doc.settings().workFolder() + QDir::separator() + u"QuilloryTempFile.txt"_s;
}

bool ExternalEdit::sameText(QStringView a, QStringView b)
{
    return trimmedEnd(a) == trimmedEnd(b);
}

bool ExternalEdit::begin()
{
    const qint32 current = m_doc.currentNumber();
    if (m_doc.displayMode() == DisplayMode::SinglePage || !m_doc.store().contains(current))
        return false;
    // The editor's text is stored first, so the file gets what the user sees now.
    m_doc.writeBack(m_doc.settings().Display_Lable != 0);
    const LabelAndText parts = m_doc.store().getLabelAndText(current);
    m_label = parts.label;
    m_sent = parts.text;
    m_encoding = m_doc.settings().EditEncode;
    m_program = m_doc.settings().Editor_File;
    m_path = exchangePath(m_doc);
    const FileResult written = m_doc.stringCode().writeText(m_encoding, m_path, m_sent);
    m_doc.showNotices(written.notices);
    return written.ok;
}

bool ExternalEdit::fileChanged() const
{
    const TextRead read = m_doc.stringCode().readTextResult(m_encoding, m_path);
    return read.ok && !sameText(m_sent, read.text);
}

ExternalEdit::Outcome ExternalEdit::finish()
{
    const TextRead read = m_doc.stringCode().readTextResult(m_encoding, m_path);
    if (!read.ok) {
        if (Prompter *prompter = m_doc.prompter())
            prompter->showMessage(Msg::text(Msg::ExchangeUnreadable));
        return Outcome::Unreadable;
    }
    if (sameText(m_sent, read.text))
        return Outcome::Unchanged;
    // In single-page mode by now (the note is modal, but be sure) there is
    // no item the text could belong to.
    if (m_doc.displayMode() == DisplayMode::SinglePage)
        return Outcome::Unchanged;
    const bool label = m_doc.settings().Display_Lable != 0;
    // The label line was never sent, so it is put back in front when labels are shown in the
    // editor.
    m_doc.replaceEditorText(label ? m_label + u"\r\n"_s + read.text : read.text);
    return Outcome::Replaced;
}
