/*
 * Runs single-page mode, where the editor holds one plain text file and no outline. newOrLoad
 * empties the document, switches the mode and the view, and loads the file the dialog returns;
 * when there is no file it falls back to an untitled page. save writes the whole editor text in
 * the chosen encoding. Both build their dialog with textRequest, which starts from TextPathName,
 * and both store the chosen path back into it.
 */
#include "exchange/SinglePageCommands.h"

#include "Messages.h"
#include "document/CQuilloryDoc.h"
#include "platform/EditorPanePort.h"
#include "platform/FileChooser.h"
#include "platform/FramePort.h"
#include "platform/Prompter.h"

using namespace Qt::StringLiterals;

namespace {

FileRequest textRequest(const CQuilloryDoc &doc, bool save)
{
    FileRequest request;
    request.save = save;
    request.title = Msg::text(save ? Msg::TextSaveTitle : Msg::TextLoadTitle);
    request.filter = Msg::text(Msg::TextFilter);
    request.pattern = u"*.txt"_s;
    request.defaultExtension = u"txt"_s;
    request.fileName = doc.settings().TextPathName;
    if (save) {
        // Positions 0 to 2 are the encodings 1 to 3.
        request.dropDown = {Msg::text(Msg::SaveEncodingShiftJis), Msg::text(Msg::EncodingUtf8),
                            Msg::text(Msg::EncodingUtf16Le)};
        request.confirmOverwrite = doc.settings().FileSaveMsg != 0;
    } else {
        // The load list starts with automatic detection, and its index goes to readTextResult as
        // it is, unlike the save list's.
        request.dropDown = {Msg::text(Msg::OpenEncodingAuto), Msg::text(Msg::OpenEncodingShiftJis),
                            Msg::text(Msg::EncodingUtf8), Msg::text(Msg::EncodingUtf16Le)};
    }
    return request;
}

} // namespace

SinglePageCommands::SinglePageCommands(CQuilloryDoc &doc, FileChooser &chooser)
    : m_doc(doc)
    , m_chooser(chooser)
{
}

// The untitled name goes into TextPathName, where the next dialog starts, and into the document's
// path, so the page is not tied to any earlier file.
void SinglePageCommands::beginUntitled()
{
    const QString untitled = Msg::text(Msg::UntitledText);
    m_doc.settings().TextPathName = untitled;
    m_doc.setPathAndType(untitled);
}

bool SinglePageCommands::newOrLoad()
{
    // False means the user kept the old content; nothing has been changed at this point.
    if (!m_doc.resetForReplace())
        return false;
    m_doc.setDisplayMode(DisplayMode::SinglePage);
    if (FramePort *frame = m_doc.frame())
        frame->collapseTreeColumn();
    EditorPanePort *editor = m_doc.editorPane();
    if (editor) {
        // Shown empty now, and editable: the mode has changed.
        editor->setText(QString());
        editor->giveFocus();
    }
    m_doc.setEditorActive(true);

    const FileChoice choice = m_chooser.chooseFile(textRequest(m_doc, false));
    if (!choice.accepted || choice.path.isEmpty()) {
        // A cancelled dialog still leaves an empty page in single-page mode, so the result is
        // true: the old content is gone.
        beginUntitled();
        return true;
    }
    m_doc.settings().TextPathName = choice.path;
    const TextRead read = m_doc.stringCode().readTextResult(choice.encodingIndex, choice.path);
    if (!read.ok) {
        // Bound to the file it could not read, the empty page would be saved
        // over that file by the next save.
        if (read.notices.isEmpty() && m_doc.prompter())
            m_doc.prompter()->showMessage(Msg::text(Msg::TextReadFailed).arg(choice.path));
        m_doc.showNotices(read.notices);
        beginUntitled();
        return true;
    }
    m_doc.setPathAndType(choice.path);
    if (editor)
        editor->setText(read.text);
    // The flag is cleared last, after the text is in the editor, so the page loads as unchanged.
    m_doc.setModified(false);
    return true;
}

bool SinglePageCommands::save()
{
    if (m_doc.displayMode() != DisplayMode::SinglePage)
        return false;
    const FileChoice choice = m_chooser.chooseFile(textRequest(m_doc, true));
    if (!choice.accepted || choice.path.isEmpty())
        return false;
    m_doc.settings().TextPathName = choice.path;
    // The second entry, UTF-8, has index 1 and is written as encoding 2.
    const int encoding = choice.encodingIndex + 1;
    // Without an editor pane, the file is written empty.
    const QString text = m_doc.editorPane() ? m_doc.editorPane()->text() : QString();
    const FileResult written = m_doc.stringCode().writeText(encoding, choice.path, text);
    m_doc.showNotices(written.notices);
    if (!written.ok)
        return false;
    m_doc.setModified(false);
    return true;
}
