/*
 * Moves whole branches between an outline and native files through the store's buffer. Both
 * commands first check the display mode and the item, and store the editor's text with writeBack.
 * Import reads a branch file through the store and inserts it under a childless item. Export
 * collects a subtree into the buffer, shifts its levels and writes it. showTree rebuilds and
 * reselects the tree pane at the end, and does nothing when there is no pane.
 */
#include "exchange/NodeCommands.h"

#include "Messages.h"
#include "document/CQuilloryDoc.h"
#include "io/NativeFile.h"
#include "platform/FileChooser.h"
#include "platform/Prompter.h"
#include "platform/TreePanePort.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

// Both directions share this request; only the title and the save flag differ, and the dialog
// starts in the data folder with the document's node file name.
FileRequest nodeFileRequest(const CQuilloryDoc &doc, bool save)
{
    FileRequest request;
    request.save = save;
    request.title = Msg::text(save ? Msg::NodeExportTitle : Msg::NodeImportTitle);
    request.filter = Msg::text(Msg::SaveFilterNative);
    request.pattern = u"*.qlo"_s;
    request.defaultExtension = doc.nodeFile().extension;
    request.folder = doc.dataFolder();
    request.fileName = doc.nodeFile().name;
    return request;
}

} // namespace

NodeCommands::NodeCommands(CQuilloryDoc &doc, FileChooser &chooser)
    : m_doc(doc)
    , m_chooser(chooser)
{
}

void NodeCommands::showTree(qint32 select)
{
    if (TreePanePort *tree = m_doc.treePane()) {
        tree->rebuild();
        tree->selectItem(select);
    }
}

bool NodeCommands::nodeImport(qint32 target)
{
    CTreeList &store = m_doc.store();
    // Only an existing item without children takes a branch, and nothing is taken in single-page
    // mode, where there is no outline.
    if (m_doc.displayMode() == DisplayMode::SinglePage || !store.contains(target)
        || store.firstChild(target) >= 0)
        return false;
    const FileChoice choice = m_chooser.chooseFile(nodeFileRequest(m_doc, false));
    if (!choice.accepted || choice.path.isEmpty()) {
        // Called off, the command still ends as an import does.
        showTree(target);
        m_doc.setModified(true);
        return false;
    }
    m_doc.setNodeFilePathAndType(choice.path);
    store.clearBuffer();
    if (Prompter *prompter = m_doc.prompter())
        prompter->showMessage(Msg::text(Msg::NodeImportNotice));

    // The header of a branch file is read but not taken: the outline keeps
    // its own.
    NativeHeader header = m_doc.header();
    const FileResult read = NativeFile::readBranch(choice.path, store, header);
    if (!read.ok) {
        // Told why; the outline, the tree and the flag stay as they were.
        store.clearBuffer();
        m_doc.showNotices(read.notices);
        return false;
    }
    // The editor's text belongs to the current item before the tree is built anew.
    m_doc.writeBack(m_doc.settings().Display_Lable != 0);
    const TreeEditResult inserted = store.insertBranch(target);
    m_doc.showNotices(inserted.notices);
    // When nothing was selected and notices were shown, the insert counts as failed: the tree is
    // not rebuilt and the document is not marked changed.
    if (!inserted.select && !inserted.notices.isEmpty())
        return false;
    showTree(target);
    m_doc.setModified(true);
    return bool(inserted);
}

bool NodeCommands::nodeExport(qint32 top)
{
    CTreeList &store = m_doc.store();
    // The buffer is cleared before the checks, so an early return leaves no earlier buffer content
    // behind.
    store.clearBuffer();
    if (m_doc.displayMode() == DisplayMode::SinglePage || !store.contains(top)
        || store.firstChild(top) < 0)
        return false;
    // The file gets the text now in the editor.
    m_doc.writeBack(m_doc.settings().Display_Lable != 0);
    store.collectSubtree(top, true);

    // Before the dialog, the user sees one line per buffered item with its number, level and
    // label.
    if (Prompter *prompter = m_doc.prompter()) {
        const QString line = Msg::text(Msg::BranchListLine);
        QString list;
        for (const TREE_ITEM &item : store.buffer())
            list += line.arg(item.number).arg(item.level).arg(store.labelOf(item));
        prompter->showMessage(list);
    }

    bool written = false;
    const FileChoice choice = m_chooser.chooseFile(nodeFileRequest(m_doc, true));
    if (choice.accepted && !choice.path.isEmpty()) {
        // Every buffered level moves by the same amount so that the first item lands on level 1: a
        // top at level 3 gives 1 - 3 = -2, and its children at level 4 become level 2.
        store.shiftBufferLevels(1 - store.buffer().constFirst().level);
        const FileResult result = NativeFile::write(choice.path, store.buffer(), store.bodies(),
                                                    m_doc.header(), m_doc.currentNumber());
        m_doc.showNotices(result.notices);
        written = result.ok;
    }
    // The tree is rebuilt whether the file was written, failed or the dialog was cancelled.
    showTree(top);
    return written;
}
