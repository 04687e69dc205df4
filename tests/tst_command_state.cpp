/*
 * Tests the rule that turns a CommandState snapshot into each command's enabled flag and check
 * mark, and the part of that snapshot a document supplies. The helpers build a baseline outline
 * state, then derive variants by copying it and applying one change, so each data row differs from
 * the baseline only in what its rule reads. Rows in status check single commands in single states.
 * paneAndModeDecide sweeps every pane and mode with every other condition met. A table-wide sweep
 * checks that some state enables each listed command, and the last test reads commandStateOf from
 * a fixture document as it changes.
 */
#include "DocumentFixture.h"

#include "CommandTable.h"
#include "document/CQuilloryDoc.h"
#include "document/CommandState.h"

#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;
using Pane = CommandState::Pane;
using Selection = CommandState::TreeSelection;

// Registering the type lets QTest carry CommandState values in data columns and hand them back
// through QFETCH.
Q_DECLARE_METATYPE(CommandState)

namespace {

// An outline in label mode with the tree active on a childless item, every
// history empty and nothing in or around the editor: each row changes only
// what its rule looks at.
CommandState outline(Pane pane = Pane::Tree)
{
    CommandState s;
    s.displayMode = DisplayMode::Label;
    s.activePane = pane;
    s.treeSelection = Selection::Leaf;
    // Set false explicitly so that select-all, find and the like have text to act on; the
    // empty-text rows turn it back on.
    s.editorTextEmpty = false;
    return s;
}

// Takes the state by value, so the caller's copy is untouched and variants of a shared baseline
// can be built inline without a mutable local.
CommandState with(CommandState s, const std::function<void(CommandState &)> &change)
{
    change(s);
    return s;
}

// The tree's structural edits. status_data expects each of them disabled with no selection and
// enabled on a branch, and paneAndModeDecide expects each to need outline mode and the tree pane.
const QList<int> TreeEdits = {Cmd::TreeAddAbove, Cmd::TreeAddBelow, Cmd::TreeAddChild, Cmd::TreeMoveUp,
                              Cmd::TreeMoveDown, Cmd::TreeRaiseLevel, Cmd::TreeLowerLevel, Cmd::TreeDelete};
// Joined to TreeEdits in both tests, so they must follow the same selection, mode and pane rules.
const QList<int> TreeFileCommands = {Cmd::TextImport, Cmd::TextExport};
// Node import hangs a branch under an item without children; node export
// saves an item that has them.
const QList<std::pair<int, Selection>> NodeCommands = {{Cmd::NodeImport, Selection::Leaf},
                                                       {Cmd::NodeExport, Selection::Branch}};
// Expand and collapse stay enabled with no item selected, unlike the edits, but they still need
// the tree pane in outline mode.
const QList<int> TreeViewCommands = {Cmd::TreeExpand, Cmd::TreeCollapse};
// With selection, clipboard and histories all provided, each of these is enabled exactly when the
// editor pane is active, in every display mode.
const QList<int> EditorCommands = {Cmd::EditUndo,      Cmd::EditRedo, Cmd::EditCut,    Cmd::EditCopy,
                                   Cmd::EditPaste,     Cmd::EditSelectAll, Cmd::EditFind, Cmd::EditRepeat,
                                   Cmd::EditReplace,   Cmd::FilePrint};
// Neither the mode nor the pane nor anything else holds these back.
const QList<int> AlwaysOn = {Cmd::FileNew,        Cmd::FileOpen,     Cmd::TextNewOrLoad, Cmd::AppExit,
                             Cmd::ExternalApp,  Cmd::TextViewer,    Cmd::Options,
                             Cmd::ShortcutList,   Cmd::About,        Cmd::Customize,     Cmd::NextPane,
                             Cmd::PrevPane,       Cmd::LabelMode,    Cmd::StatusBarToggle, Cmd::ToolbarTree};

// Every state the pane and mode can be in, with the editor's commands and
// the tree's all wanting to run.
QList<std::pair<const char *, CommandState>> everyPaneAndMode()
{
    // Six named states, one for each pair of display mode and pane. paneAndModeDecide uses the
    // names as row names, and everyCommandOfTheTableIsOffered widens each state into two more.
    QList<std::pair<const char *, CommandState>> out;
    // busy turns on every history flag as well as editor selection and clipboard text, so none of
    // the commands' own conditions can be why one is disabled.
    const auto busy = [](CommandState s) {
        s.treeCanUndo = s.treeCanRedo = s.textCanUndo = s.textCanRedo = true;
        s.editorHasSelection = s.clipboardHasText = true;
        return s;
    };
    out.append({"label, tree", busy(outline(Pane::Tree))});
    out.append({"label, editor", busy(outline(Pane::Editor))});
    // Clear mode keeps the leaf selection from outline(), so only the mode differs from the label
    // rows.
    out.append({"clear, tree", with(busy(outline(Pane::Tree)), [](CommandState &s) { s.displayMode = DisplayMode::Clear; })});
    out.append({"clear, editor", with(busy(outline(Pane::Editor)), [](CommandState &s) { s.displayMode = DisplayMode::Clear; })});
    out.append({"single page, tree", with(busy(outline(Pane::Tree)), [](CommandState &s) {
                    s.displayMode = DisplayMode::SinglePage;
                    s.treeSelection = Selection::None; // the store is empty
                })});
    out.append({"single page, editor", with(busy(outline(Pane::Editor)), [](CommandState &s) {
                    s.displayMode = DisplayMode::SinglePage;
                    s.treeSelection = Selection::None;
                })});
    return out;
}

QString idName(int id)
{
    // Row names and failure messages show the bare numeric id; no command names are looked up.
    return QString::number(id);
}

} // namespace

// QtTest runs each private slot as a test, and a slot with a _data twin runs once for each row
// that twin adds.
class TestCommandState : public QObject
{
    Q_OBJECT

private slots:
    void status_data();
    void status();
    void paneAndModeDecide_data();
    void paneAndModeDecide();
    void everyCommandOfTheTableIsOffered();
    void documentGivesItsPart();
};

// Each row pairs a command id and a state with the expected enabled and checked flags. Most states
// are the tree or editor baseline changed in one field. Rows made with addRow carry the numeric id
// in their names.
void TestCommandState::status_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<CommandState>("state");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("checked");

    const CommandState tree = outline(Pane::Tree);
    const CommandState editor = outline(Pane::Editor);
    // Writes undo and redo into either the text or the tree history, chosen by the last flag, and
    // leaves the other history empty. For example, historyOf(tree, true, true, true) sets only
    // textCanUndo and textCanRedo.
    const auto historyOf = [](CommandState s, bool undo, bool redo, bool text) {
        (text ? s.textCanUndo : s.treeCanUndo) = undo;
        (text ? s.textCanRedo : s.treeCanRedo) = redo;
        return s;
    };

    // Tree undo and redo follow their own history, each its own; the other
    // pane's history counts for nothing.
    QTest::newRow("tree undo, nothing recorded") << Cmd::TreeUndo << tree << false << false;
    QTest::newRow("tree undo, a step") << Cmd::TreeUndo << historyOf(tree, true, false, false) << true << false;
    QTest::newRow("tree undo, only a redo step") << Cmd::TreeUndo << historyOf(tree, false, true, false) << false << false;
    QTest::newRow("tree redo, a step") << Cmd::TreeRedo << historyOf(tree, false, true, false) << true << false;
    QTest::newRow("tree redo, only an undo step") << Cmd::TreeRedo << historyOf(tree, true, false, false) << false << false;
    // Both text flags are set and both tree flags are clear, which shows that tree undo reads only
    // the tree history.
    QTest::newRow("tree undo, only text records") << Cmd::TreeUndo << historyOf(tree, true, true, true) << false << false;
    // A tree step with no item selected can still be undone, so undo does not depend on the
    // selection.
    QTest::newRow("tree undo, no item selected") << Cmd::TreeUndo
        << with(historyOf(tree, true, false, false), [](CommandState &s) { s.treeSelection = Selection::None; }) << true << false;
    // The tree history is full but the editor pane is active, so the pane alone refuses tree undo.
    QTest::newRow("tree undo, editor active") << Cmd::TreeUndo << historyOf(editor, true, true, false) << false << false;

    // Text undo and redo likewise, in the editor.
    QTest::newRow("text undo, nothing recorded") << Cmd::EditUndo << editor << false << false;
    QTest::newRow("text undo, a record") << Cmd::EditUndo << historyOf(editor, true, false, true) << true << false;
    QTest::newRow("text undo, only a redo record") << Cmd::EditUndo << historyOf(editor, false, true, true) << false << false;
    QTest::newRow("text redo, a record") << Cmd::EditRedo << historyOf(editor, false, true, true) << true << false;
    QTest::newRow("text redo, only an undo record") << Cmd::EditRedo << historyOf(editor, true, false, true) << false << false;
    QTest::newRow("text undo, only tree steps") << Cmd::EditUndo << historyOf(editor, true, true, false) << false << false;
    // The tree pane is active and the text history is full; text undo still needs the editor pane.
    QTest::newRow("text undo, tree active") << Cmd::EditUndo << historyOf(tree, true, true, true) << false << false;

    // The tree's edits and its file commands want a selected item; expand
    // and collapse do not.
    const CommandState nothingSelected = with(tree, [](CommandState &s) { s.treeSelection = Selection::None; });
    const CommandState branch = with(tree, [](CommandState &s) { s.treeSelection = Selection::Branch; });
    // The two lists are concatenated, so the same pair of rows runs for all ten ids.
    for (int id : TreeEdits + TreeFileCommands) {
        QTest::addRow("%d, no item selected", id) << id << nothingSelected << false << false;
        QTest::addRow("%d, an item with children", id) << id << branch << true << false;
    }
    // Only the no-selection row is needed here, since that is where the view commands part from
    // the edits.
    for (int id : TreeViewCommands)
        QTest::addRow("%d, no item selected", id) << id << nothingSelected << true << false;
    // The baseline already selects a leaf, so leaf is just a named copy of it.
    const CommandState leaf = tree;
    // Import accepts only a leaf and export only a branch. Each of the two is tried with no item,
    // a leaf and a branch.
    QTest::newRow("node import, no item selected") << Cmd::NodeImport << nothingSelected << false << false;
    QTest::newRow("node import, under an item without children") << Cmd::NodeImport << leaf << true << false;
    QTest::newRow("node import, under an item with children") << Cmd::NodeImport << branch << false << false;
    QTest::newRow("node export, no item selected") << Cmd::NodeExport << nothingSelected << false << false;
    QTest::newRow("node export, an item with children") << Cmd::NodeExport << branch << true << false;
    QTest::newRow("node export, an item without children") << Cmd::NodeExport << leaf << false << false;

    // What the editor's commands need besides the active editor.
    const CommandState selected = with(editor, [](CommandState &s) { s.editorHasSelection = true; });
    // readOnly keeps the selection and adds clipboard text, so any refusal of cut or paste comes
    // from editorReadOnly alone. Copy is expected to stay enabled there.
    const CommandState readOnly = with(selected, [](CommandState &s) {
        s.editorReadOnly = true;
        s.clipboardHasText = true;
    });
    const CommandState pasteable = with(editor, [](CommandState &s) { s.clipboardHasText = true; });
    // empty has clipboard text but no editor text. Paste and print are still expected to be
    // enabled, while select-all and the search commands are not.
    const CommandState empty = with(pasteable, [](CommandState &s) { s.editorTextEmpty = true; });
    QTest::newRow("cut, a selection") << Cmd::EditCut << selected << true << false;
    QTest::newRow("cut, no selection") << Cmd::EditCut << pasteable << false << false;
    QTest::newRow("cut, read only") << Cmd::EditCut << readOnly << false << false;
    QTest::newRow("copy, a selection") << Cmd::EditCopy << selected << true << false;
    QTest::newRow("copy, read only") << Cmd::EditCopy << readOnly << true << false;
    QTest::newRow("copy, no selection") << Cmd::EditCopy << pasteable << false << false;
    QTest::newRow("paste, something to paste") << Cmd::EditPaste << pasteable << true << false;
    QTest::newRow("paste, into an empty text") << Cmd::EditPaste << empty << true << false;
    // selected has no clipboard text, so paste has nothing to paste even though text is selected.
    QTest::newRow("paste, nothing to paste") << Cmd::EditPaste << selected << false << false;
    QTest::newRow("paste, read only") << Cmd::EditPaste << readOnly << false << false;
    // These four need non-empty editor text and nothing else. The editor baseline has text and
    // empty does not.
    for (int id : {Cmd::EditSelectAll, Cmd::EditFind, Cmd::EditRepeat, Cmd::EditReplace}) {
        QTest::addRow("%d, a text", id) << id << editor << true << false;
        QTest::addRow("%d, an empty text", id) << id << empty << false << false;
    }
    QTest::newRow("print, an empty text") << Cmd::FilePrint << empty << true << false;

    // Check marks.
    const auto labelShown = [](CommandState s, bool on, int mode) {
        // Sets the label setting and the display mode together. The first two rows keep them
        // consistent: label mode with the label shown, clear mode with it hidden.
        s.labelShown = on;
        s.displayMode = mode;
        return s;
    };
    QTest::newRow("label mode, shown") << Cmd::LabelMode << labelShown(tree, true, DisplayMode::Label) << true << true;
    QTest::newRow("label mode, hidden") << Cmd::LabelMode << labelShown(tree, false, DisplayMode::Clear) << true << false;
    // The mark shows the setting, not the mode, which single-page mode hides.
    QTest::newRow("label mode, shown, single page") << Cmd::LabelMode
        << labelShown(editor, true, DisplayMode::SinglePage) << true << true;
    QTest::newRow("label mode, hidden, single page") << Cmd::LabelMode
        << labelShown(editor, false, DisplayMode::SinglePage) << true << false;

    const auto look = [](CommandState s, int id) {
        // A look command is checked exactly when its id equals applicationLook, and it stays
        // enabled either way.
        s.applicationLook = id;
        return s;
    };
    QTest::newRow("look 210, chosen") << 210 << look(tree, 210) << true << true;
    QTest::newRow("look 208, 210 chosen") << 208 << look(tree, 210) << true << false;
    QTest::newRow("look 205, 218 chosen") << 205 << look(tree, 218) << true << false;
    QTest::newRow("look 219, chosen") << 219 << look(tree, 219) << true << true;
    QTest::newRow("look 210, 219 chosen") << 210 << look(tree, 219) << true << false;

    // shownBars lists the visible bar ids. A toolbar or status-bar command is checked exactly when
    // its id is in that list, and it is enabled in every row.
    const CommandState someBars = with(tree, [](CommandState &s) { s.shownBars = {Cmd::ToolbarTree, Cmd::ToolbarTools}; });
    const CommandState statusOnly = with(tree, [](CommandState &s) { s.shownBars = {Cmd::StatusBarToggle}; });
    QTest::newRow("tree toolbar, shown") << Cmd::ToolbarTree << someBars << true << true;
    QTest::newRow("tools toolbar, shown") << Cmd::ToolbarTools << someBars << true << true;
    QTest::newRow("main toolbar, hidden") << Cmd::ToolbarMain << someBars << true << false;
    QTest::newRow("editor toolbar, hidden") << Cmd::ToolbarEditor << statusOnly << true << false;
    QTest::newRow("status bar, shown") << Cmd::StatusBarToggle << statusOnly << true << true;
    QTest::newRow("status bar, hidden") << Cmd::StatusBarToggle << someBars << true << false;

    // The recent files: as many entries enabled as there are files.
    const auto recent = [](CommandState s, int count) {
        // recentFileCount enables entries from the first up to that count, so entry n needs at
        // least n files. RecentFile1 + 1 with one file and RecentFileLast with three files are
        // both refused.
        s.recentFileCount = count;
        return s;
    };
    QTest::newRow("recent 1, no files") << Cmd::RecentFile1 << recent(tree, 0) << false << false;
    QTest::newRow("recent 1, one file") << Cmd::RecentFile1 << recent(editor, 1) << true << false;
    QTest::newRow("recent 2, one file") << Cmd::RecentFile1 + 1 << recent(tree, 1) << false << false;
    QTest::newRow("recent 4, four files") << CommandTable::RecentFileLast << recent(tree, 4) << true << false;
    QTest::newRow("recent 4, three files") << CommandTable::RecentFileLast << recent(tree, 3) << false << false;
    // Single-page mode does not hold back the recent files.
    QTest::newRow("recent 4, single page") << CommandTable::RecentFileLast
        << with(recent(editor, 4), [](CommandState &s) { s.displayMode = DisplayMode::SinglePage; }) << true << false;

    // Ids no command has: the diagnostic dump, the toolbars' control id,
    // the first id after the recent files and after the looks.
    for (int id : {32954, 59392, CommandTable::RecentFileLast + 1, Cmd::LookLast + 1, 0})
        QTest::addRow("unknown %d", id) << id << with(tree, [](CommandState &s) {
            // The state is made as generous as it can be for these ids: look 0 chosen, more recent
            // files than entries, and bars that include 0 and 59392. Each unknown id must still
            // come back disabled and unchecked.
            s.applicationLook = 0;
            s.recentFileCount = 9;
            s.shownBars = {0, 59392};
        }) << false << false;
}

void TestCommandState::status()
{
    QFETCH(int, id);
    QFETCH(CommandState, state);
    QFETCH(bool, enabled);
    QFETCH(bool, checked);

    // commandStatus takes only the id and the state, so each row is judged on exactly what it
    // supplies.
    const CommandStatus answer = commandStatus(id, state);
    QCOMPARE(answer.enabled, enabled);
    QCOMPARE(answer.checked, checked);
}

// The enabling table row by row over every mode and pane, with every
// history, selection and clipboard ready, so that only the mode and the
// active pane can hold a command back.
void TestCommandState::paneAndModeDecide_data()
{
    QTest::addColumn<CommandState>("state");
    for (const auto &[name, state] : everyPaneAndMode())
        QTest::newRow(name) << state;
}

void TestCommandState::paneAndModeDecide()
{
    QFETCH(CommandState, state);
    // Every mode but single page counts as outline mode, so label and clear must behave alike
    // here.
    const bool outlineMode = state.displayMode != DisplayMode::SinglePage;
    const bool editorActive = state.activePane == Pane::Editor;

    // Save, Save As and view change follow outline mode whatever the pane. TextSave is their
    // mirror and is enabled only in single-page mode.
    for (int id : {Cmd::FileSave, Cmd::FileSaveAs, Cmd::ViewChange})
        QVERIFY2(commandStatus(id, state).enabled == outlineMode, qPrintable(idName(id)));
    QCOMPARE(commandStatus(Cmd::TextSave, state).enabled, !outlineMode);

    // busy already gave TreeUndo and TreeRedo their history, so, like the tree commands they join,
    // they need only outline mode and the tree pane.
    for (int id : TreeEdits + TreeFileCommands + TreeViewCommands + QList<int>{Cmd::TreeUndo, Cmd::TreeRedo}) {
        // Single-page mode has no selection to offer: try with one anyway,
        // so that only the mode can be what refuses.
        const CommandState selected = with(state, [](CommandState &s) { s.treeSelection = Selection::Leaf; });
        QVERIFY2(commandStatus(id, selected).enabled == (outlineMode && !editorActive), qPrintable(idName(id)));
    }
    // Each node command first gets the kind of selection it accepts, leaf for import and branch
    // for export, so that only the mode and pane are left to judge it.
    for (const auto &[id, selection] : NodeCommands) {
        const CommandState selected = with(state, [selection](CommandState &s) { s.treeSelection = selection; });
        QVERIFY2(commandStatus(id, selected).enabled == (outlineMode && !editorActive), qPrintable(idName(id)));
    }
    // The external editor needs an item; a single page has none.
    QCOMPARE(commandStatus(Cmd::ExternalEditor, state).enabled, outlineMode);
    // In single-page mode too: the single page is typed in the editor.
    for (int id : EditorCommands)
        QVERIFY2(commandStatus(id, state).enabled == editorActive, qPrintable(idName(id)));
    // Each of these must be enabled in all six states.
    for (int id : AlwaysOn)
        QVERIFY2(commandStatus(id, state).enabled, qPrintable(idName(id)));
    // The look ids, and the first recent file once one file exists, are enabled in every mode and
    // pane.
    for (int id : {205, 210, 215, 219, Cmd::RecentFile1})
        QVERIFY2(commandStatus(id, with(state, [](CommandState &s) { s.recentFileCount = 1; })).enabled,
                 qPrintable(idName(id)));
}

// A command of the menus and toolbars that no state enables would be a
// command the rules forgot.
void TestCommandState::everyCommandOfTheTableIsOffered()
{
    // Two states for each pane and mode: one with four recent files and one with a branch
    // selected. This gives the last recent entries and node export each a state that can enable
    // them.
    QList<CommandState> states;
    for (const auto &entry : everyPaneAndMode()) {
        states.append(with(entry.second, [](CommandState &s) { s.recentFileCount = 4; }));
        states.append(with(entry.second, [](CommandState &s) { s.treeSelection = Selection::Branch; }));
    }
    // A command passes as soon as any state enables it, and the failure message gives its id.
    for (const CommandTable::Command &command : CommandTable::Commands) {
        bool offered = false;
        for (const CommandState &state : std::as_const(states))
            offered = offered || commandStatus(command.id, state).enabled;
        QVERIFY2(offered, qPrintable(idName(command.id)));
    }
}

// The document's part of the state follows the document: its mode, the
// active pane, each history on its own side and the label switch.
void TestCommandState::documentGivesItsPart()
{
    // The fixture's settings turn Display_Lable on, which the first comparison reads back as label
    // mode.
    DocumentFixture h({{u"Display_Lable"_s, 1}});
    // fileNew starts a fresh outline with empty histories, and the tree pane is made active before
    // the first snapshot.
    h.doc->fileNew();
    h.doc->setEditorActive(false);
    CommandState state = commandStateOf(*h.doc);
    QCOMPARE(state.displayMode, DisplayMode::Label);
    QCOMPARE(state.activePane, Pane::Tree);
    QVERIFY(state.labelShown);
    QVERIFY(!state.treeCanUndo && !state.treeCanRedo && !state.textCanUndo && !state.textCanRedo);

    CTreeList &store = h.doc->store();
    // Adding an item below the first records a tree step while the text history stays empty, so
    // the two histories are shown to be reported separately.
    QVERIFY(store.editAddBelow(store.items().front().number));
    state = commandStateOf(*h.doc);
    QVERIFY(state.treeCanUndo && !state.treeCanRedo);
    QVERIFY(!state.textCanUndo && !state.textCanRedo);
    // Undoing that step moves it to the redo side.
    QVERIFY(store.undoTree());
    state = commandStateOf(*h.doc);
    QVERIFY(!state.treeCanUndo && state.treeCanRedo);

    EditorState before{0, 0, 0, QString()};
    // A text change recorded through undoRedo gives a text undo record, and the tree redo from
    // before is kept.
    h.doc->undoRedo().recordChange(0, before, EditorState{1, 1, 1, u"a"_s});
    h.doc->setEditorActive(true);
    state = commandStateOf(*h.doc);
    QCOMPARE(state.activePane, Pane::Editor);
    QVERIFY(state.textCanUndo && !state.textCanRedo);
    QVERIFY(!state.treeCanUndo && state.treeCanRedo);
    // The document's state leaves the panes' and the frame's part alone.
    QCOMPARE(state.treeSelection, Selection::None);
    QVERIFY(state.shownBars.isEmpty());

    // Toggling from label mode goes to clear mode and turns labelShown off in the same step.
    h.doc->toggleLabelMode();
    state = commandStateOf(*h.doc);
    QCOMPARE(state.displayMode, DisplayMode::Clear);
    QVERIFY(!state.labelShown);
    // The mode set on the document passes straight into the snapshot.
    h.doc->setDisplayMode(DisplayMode::SinglePage);
    QCOMPARE(commandStateOf(*h.doc).displayMode, DisplayMode::SinglePage);
}

// QTEST_GUILESS_MAIN builds a main on QCoreApplication, so no display is needed. The moc include
// supplies the Q_OBJECT code for the class defined in this file.
QTEST_GUILESS_MAIN(TestCommandState)
#include "tst_command_state.moc"
