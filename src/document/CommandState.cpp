#include "document/CommandState.h"

#include "CommandTable.h"
#include "document/CQuilloryDoc.h"

CommandStatus commandStatus(int id, const CommandState &state)
{
    using Pane = CommandState::Pane;
    const bool outline = state.displayMode != DisplayMode::SinglePage;
    const bool editorActive = state.activePane == Pane::Editor;
    // The frame hands a command to the active pane first, so the tree's
    // commands live while the tree is active and the editor's while the
    // editor is; the tree's only on an outline.
    const bool treeLive = !editorActive && outline;
    // An edit, an import or an export works on the selected item.
    const bool onItem = treeLive && state.treeSelection != CommandState::TreeSelection::None;
    const bool writable = !state.editorReadOnly;

    if (id >= Cmd::LookFirst && id <= Cmd::LookLast)
        return {true, id == state.applicationLook};
    if (id >= Cmd::RecentFile1 && id <= CommandTable::RecentFileLast)
        return {id - Cmd::RecentFile1 < state.recentFileCount, false};

    switch (id) {
    case Cmd::FileSave:
    case Cmd::FileSaveAs:
    case Cmd::ViewChange:
        return {outline, false};
    case Cmd::TextSave:
        return {!outline, false};
    case Cmd::LabelMode:
        // Still shows the switch in single-page mode, where it does nothing.
        return {true, state.labelShown};

    case Cmd::ToolbarMain:
    case Cmd::ToolbarTree:
    case Cmd::ToolbarEditor:
    case Cmd::ToolbarTools:
    case Cmd::StatusBarToggle:
        return {true, state.shownBars.contains(id)};

    case Cmd::TreeAddAbove:
    case Cmd::TreeAddBelow:
    case Cmd::TreeAddChild:
    case Cmd::TreeMoveUp:
    case Cmd::TreeMoveDown:
    case Cmd::TreeRaiseLevel:
    case Cmd::TreeLowerLevel:
    case Cmd::TreeDelete:
    case Cmd::TextImport:
    case Cmd::TextExport:
        return {onItem, false};
    // A branch is hung under an item without children, and exported from
    // one with them.
    case Cmd::NodeImport:
        return {onItem && state.treeSelection == CommandState::TreeSelection::Leaf, false};
    case Cmd::NodeExport:
        return {onItem && state.treeSelection == CommandState::TreeSelection::Branch, false};
    // A single page has no item whose text could travel.
    case Cmd::ExternalEditor:
        return {outline, false};
    case Cmd::TreeExpand:
    case Cmd::TreeCollapse:
        return {treeLive, false};
    case Cmd::TreeUndo:
        return {treeLive && state.treeCanUndo, false};
    case Cmd::TreeRedo:
        return {treeLive && state.treeCanRedo, false};

    case Cmd::EditUndo:
        return {editorActive && state.textCanUndo, false};
    case Cmd::EditRedo:
        return {editorActive && state.textCanRedo, false};
    case Cmd::EditCut:
        return {editorActive && state.editorHasSelection && writable, false};
    case Cmd::EditCopy:
        return {editorActive && state.editorHasSelection, false};
    case Cmd::EditPaste:
        return {editorActive && state.clipboardHasText && writable, false};
    case Cmd::EditSelectAll:
    case Cmd::EditFind:
    case Cmd::EditRepeat:
    case Cmd::EditReplace:
        return {editorActive && !state.editorTextEmpty, false};
    case Cmd::FilePrint:
        return {editorActive, false};

    case Cmd::FileNew:
    case Cmd::FileOpen:
    case Cmd::TextNewOrLoad:
    case Cmd::AppExit:
    case Cmd::ExternalApp:
    case Cmd::TextViewer:
    case Cmd::Options:
    case Cmd::ShortcutList:
    case Cmd::About:
    case Cmd::Customize:
    case Cmd::NextPane:
    case Cmd::PrevPane:
        return {true, false};
    default:
        return {};
    }
}

CommandState commandStateOf(const CQuilloryDoc &doc)
{
    CommandState state;
    state.displayMode = doc.displayMode();
    state.activePane = doc.editorActive() ? CommandState::Pane::Editor : CommandState::Pane::Tree;
    state.treeCanUndo = !doc.store().undoSteps().isEmpty();
    state.treeCanRedo = !doc.store().redoSteps().isEmpty();
    state.textCanUndo = !doc.undoRedo().undoList().isEmpty();
    state.textCanRedo = !doc.undoRedo().redoList().isEmpty();
    state.labelShown = doc.settings().Display_Lable != 0;
    return state;
}
