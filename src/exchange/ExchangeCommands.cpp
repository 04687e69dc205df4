/*
 * Runs the text import, text export and external-application commands, going through the document
 * and the injected file chooser, launcher and clipboard. Import and export do nothing in
 * single-page display mode or when the current item number is not a valid index. Both propose a
 * folder from the settings and the current item's label as the file name. Import reads the chosen
 * file through the document's string code, then either puts the text on the clipboard or replaces
 * the current item's label and body. Export writes the editor back into the store, streams the
 * composed text to a TextFileWriter, reports page counts for multi-item exports and may open the
 * result with the configured application. Messages reach the user only when the document has a
 * prompter.
 */
#include "exchange/ExchangeCommands.h"

#include "Messages.h"
#include "document/CQuilloryDoc.h"
#include "exchange/TextExchange.h"
#include "io/TextFileWriter.h"
#include "platform/Clipboard.h"
#include "platform/FileChooser.h"
#include "platform/Launcher.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A folder named Text under the user path: with User_Path "U" and separator '/', the result is
// "U/Text".
QString userTextFolder(const QuillorySettings &settings)
{
    return settings.User_Path + QDir::separator() + u"Text"_s;
}

} // namespace

ExchangeCommands::ExchangeCommands(CQuilloryDoc &doc, FileChooser &chooser, Launcher &launcher,
                                   Clipboard &clipboard)
    : m_doc(doc)
    , m_chooser(chooser)
    , m_launcher(launcher)
    , m_clipboard(clipboard)
{
}

QString ExchangeCommands::textFolder() const
{
    const QuillorySettings &settings = m_doc.settings();
    // A nonzero TextPath selects the user Text folder; otherwise the stored TextPathName is used
    // as it is.
    return settings.TextPath ? userTextFolder(settings) : settings.TextPathName;
}

QString ExchangeCommands::selectedLabel() const
{
    const CTreeList &store = m_doc.store();
    return store.labelOf(m_doc.currentNumber());
}

void ExchangeCommands::tell(const QString &message) const
{
    // With no prompter the message is dropped.
    if (Prompter *prompter = m_doc.prompter())
        prompter->showMessage(message);
}

void ExchangeCommands::textImport()
{
    if (m_doc.displayMode() == DisplayMode::SinglePage || !m_doc.store().isValidIndex(m_doc.currentNumber()))
        return;
    TextImportRequest request;
    request.folder = textFolder();
    request.fileName = selectedLabel();
    request.renameChecked = m_doc.settings().LabelNameFlag != 0;
    const FileChoice choice = m_chooser.chooseTextImport(request);
    if (!choice.accepted || choice.path.isEmpty())
        return;

    const TextRead read = m_doc.stringCode().readTextResult(choice.encodingIndex, choice.path);
    m_doc.showNotices(read.notices);
    // An empty result, from a failed read or an empty file, changes nothing; any notices have
    // already been shown.
    if (read.text.isEmpty())
        return;

    if (choice.targetIndex == 1) {
        // The outline is not touched: no rename, not even of the caption.
        m_clipboard.setText(read.text);
        m_doc.setModified(true);
        return;
    }
    // With the option checked, the label comes from the file name; otherwise the item keeps its
    // current label.
    const QString label = choice.optionChecked ? TextExchange::labelFromFileName(choice.path) : selectedLabel();
    m_doc.replaceCurrentBody(label, TextExchange::importedBody(label, read.text));
}

bool ExchangeCommands::textExport()
{
    if (m_doc.displayMode() == DisplayMode::SinglePage || !m_doc.store().isValidIndex(m_doc.currentNumber()))
        return false;
    const QuillorySettings &settings = m_doc.settings();
    TextExportRequest request;
    request.folder = textFolder();
    request.fileName = selectedLabel();
    const qint32 encoding = m_doc.fileEncoding();
    // The document's encoding is proposed when it lies within ShiftJis..Utf16Le; anything else
    // proposes UTF-8.
    request.encodingIndex = encoding >= Encoding::ShiftJis && encoding <= Encoding::Utf16Le ? encoding : Encoding::Utf8;
    request.headingsChecked = settings.BLabelLine != 0;
    const FileChoice choice = m_chooser.chooseTextExport(request);
    if (!choice.accepted || choice.path.isEmpty())
        return false;

    // An index outside the known targets becomes the nearest one; for example, an index above
    // AllItems exports all items.
    const auto target = TextExchange::Target(
        std::clamp(choice.targetIndex, int(TextExchange::SelectedItem), int(TextExchange::AllItems)));
    const bool headings = choice.optionChecked;
    // A headed export of one item needs confirmation. With no prompter the answer counts as
    // Cancel, so the export stops.
    if (target == TextExchange::SelectedItem && headings) {
        Prompter *const prompter = m_doc.prompter();
        const Prompter::Answer answer = prompter
            ? prompter->askOkCancel(Msg::text(Msg::ExportSinglePageQuestion))
            : Prompter::Answer::Cancel;
        if (answer != Prompter::Answer::Ok) {
            tell(Msg::text(Msg::ExportCancelled));
            return false;
        }
    }

    // Brings the store up to date with the editor before the store is exported.
    m_doc.writeBack(settings.Display_Lable != 0);
    // Written as it is composed: the export is never held whole.
    TextFileWriter writer(choice.encodingIndex, choice.path);
    const TextExchange::PageCounts counts = TextExchange::writeExport(
        m_doc.store(), target, m_doc.currentNumber(), headings, settings.LabelTop, settings.LabelEnd,
        settings.Page_Row, settings.Page_Col, [&writer](QStringView piece) { writer.write(piece); });
    const FileResult written = writer.commit();
    m_doc.showNotices(written.notices);
    // Nothing was written: no length to report and nothing to hand on.
    if (!written.ok)
        return false;

    // Only level and all-item exports are reported: file name, sheets, the page format of rows and
    // columns, then pages.
    if (target != TextExchange::SelectedItem) {
        const char16_t *report = target == TextExchange::OneLevel ? Msg::ExportLevelReport : Msg::ExportAllReport;
        tell(Msg::text(report)
                 .arg(QFileInfo(choice.path).fileName())
                 .arg(counts.sheets)
                 .arg(settings.Page_Row)
                 .arg(settings.Page_Col)
                 .arg(counts.pages));
    }
    // Whether the launch succeeds does not change the result: the file has been written.
    if (choice.launchChecked)
        launchWithFile(choice.path);
    return true;
}

void ExchangeCommands::externalApp()
{
    AppFileRequest request;
    // Always the user Text folder, whatever TextPath says.
    request.folder = userTextFolder(m_doc.settings());
    request.fileName = m_doc.fileName();
    const FileChoice choice = m_chooser.chooseAppFile(request);
    if (!choice.accepted || choice.path.isEmpty())
        return;
    launchWithFile(choice.path);
}

bool ExchangeCommands::launchWithFile(const QString &path)
{
    // The whole setting is the program, blanks and all: it is never split
    // or handed to a shell.
    const QString program = m_doc.settings().Appli_File;
    // A setting that is empty or only blanks counts as unset.
    if (program.trimmed().isEmpty()) {
        tell(Msg::text(Msg::AppNotSet));
        return false;
    }
    // Only NotStarted counts as a failure; the program's exit is not checked.
    if (m_launcher.runAndWait(program, {path}) == Launcher::Result::NotStarted) {
        tell(Msg::text(Msg::AppNotStarted).arg(program));
        return false;
    }
    return true;
}
