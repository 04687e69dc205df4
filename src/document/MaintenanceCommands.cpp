/*
 * Runs the developer maintenance commands on a document. isMaintenanceCommand says whether an id
 * belongs here, and run carries it out. Results appear either as messages through the document's
 * prompter or, for the item and buffer listings, as the document's viewer text with
 * Outcome::ShowViewer. The listing and dump helpers take their input as arguments and need no
 * document.
 */
#include "document/MaintenanceCommands.h"

#include "CommandIds.h"
#include "Messages.h"
#include "document/CQuilloryDoc.h"
#include "io/WorkFolder.h"
#include "platform/EditorPanePort.h"
#include "platform/Prompter.h"
#include "platform/TreePanePort.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// A template so that both listItems overloads share one loop. Each item adds one ItemListLine
// filled with its number, level and label, and no items give an empty string.
template <typename Items>
QString listOf(const CTreeList &store, const Items &items)
{
    QString list;
    for (const TREE_ITEM &item : items)
        list += Msg::text(Msg::ItemListLine).arg(item.number).arg(item.level).arg(store.labelOf(item));
    return list;
}

// Without a prompter the text is dropped, so the commands also run where no window is shown.
void show(const CQuilloryDoc &doc, const QString &text)
{
    if (doc.prompter())
        doc.prompter()->showMessage(text);
}

} // namespace

// The same twelve ids that run handles, so for any id that gives true here, run never returns
// NotHandled.
bool MaintenanceCommands::isMaintenanceCommand(int id)
{
    switch (id) {
    case Cmd::MaintTreeFont:
    case Cmd::MaintClearWork:
    case Cmd::MaintRelocateUser:
    case Cmd::MaintTreeUndoList:
    case Cmd::MaintTreeRedoList:
    case Cmd::MaintItemList:
    case Cmd::MaintBufferList:
    case Cmd::MaintTextUndoList:
    case Cmd::MaintTextRedoList:
    case Cmd::MaintEditorDump:
    case Cmd::MaintDocumentsFolder:
    case Cmd::MaintNothing:
        return true;
    default:
        return false;
    }
}

QString MaintenanceCommands::listItems(const CTreeList &store, const CTreeList::ItemList &items)
{
    return listOf(store, items);
}

QString MaintenanceCommands::listItems(const CTreeList &store, const QList<TREE_ITEM> &items)
{
    return listOf(store, items);
}

QStringList MaintenanceCommands::editorDump(const QString &text)
{
    // The length leaves out every CR and LF: "ab\r\nc" counts 3. The code units below are read
    // from the unstripped text.
    QString joined = text;
    joined.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    QString units;
    // At most the first 16 UTF-16 units, each as four upper-case hex digits and a space: 'A' gives
    // "0041 ". An empty text gives an empty line.
    for (qsizetype i = 0; i < qMin<qsizetype>(16, text.size()); ++i)
        units += u"%1 "_s.arg(text.at(i).unicode(), 4, 16, QLatin1Char('0')).toUpper();
    return {text, Msg::text(Msg::DumpLength).arg(joined.size()), units};
}

MaintenanceCommands::Outcome MaintenanceCommands::run(CQuilloryDoc &doc, int id, const QString &programPath)
{
    switch (id) {
    case Cmd::MaintTreeFont:
        if (doc.treePane())
            doc.treePane()->applySettings();
        return Outcome::Done;
    case Cmd::MaintClearWork:
        WorkFolder::removeFiles(doc.settings().workFolder());
        return Outcome::Done;
    // Shows the program path and its folder, then puts User_Path at that folder's "User"
    // subfolder.
    case Cmd::MaintRelocateUser: {
        show(doc, programPath);
        const QString folder = QFileInfo(programPath).path();
        show(doc, folder);
        QuillorySettings values = doc.settings();
        values.User_Path = folder + QDir::separator() + u"User"_s;
        // Writes every setting and derives the work folder from the new path.
        doc.settings() = values;
        doc.saveSettings();
        return Outcome::Done;
    }
    case Cmd::MaintTreeUndoList:
        show(doc, doc.store().listUndoSteps());
        return Outcome::Done;
    case Cmd::MaintTreeRedoList:
        show(doc, doc.store().listRedoSteps());
        return Outcome::Done;
    case Cmd::MaintTextUndoList:
        show(doc, doc.undoRedo().listTextUndo());
        return Outcome::Done;
    case Cmd::MaintTextRedoList:
        show(doc, doc.undoRedo().listTextRedo());
        return Outcome::Done;
    // A listing in the editor would become the current item's body at the
    // next write-back; it goes to a viewer instead.
    case Cmd::MaintItemList:
        doc.setViewerText(Msg::text(Msg::ItemListCaption) + u"\r\n"_s + listItems(doc.store(), doc.store().items()));
        return Outcome::ShowViewer;
    case Cmd::MaintBufferList:
        doc.setViewerText(Msg::text(Msg::BufferListCaption) + u"\r\n"_s + listItems(doc.store(), doc.store().buffer()));
        return Outcome::ShowViewer;
    case Cmd::MaintEditorDump:
        // Without an editor pane the dump is of an empty text: still three messages, with length 0
        // and an empty unit line.
        for (const QString &text : editorDump(doc.editorPane() ? doc.editorPane()->text() : QString()))
            show(doc, text);
        return Outcome::Done;
    case Cmd::MaintDocumentsFolder:
        show(doc, doc.settings().documentsFolder());
        return Outcome::Done;
    case Cmd::MaintNothing:
        return Outcome::Done;
    default:
        return Outcome::NotHandled;
    }
}
