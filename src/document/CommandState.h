#pragma once
#include <QList>

class CQuilloryDoc;

// What the enabling and the check marks of the commands depend on. The
// document fills its part (commandStateOf); the tree pane, the editor pane
// and the frame add what only they know.
struct CommandState
{
    enum class Pane { Tree, Editor };
    enum class TreeSelection { None, Leaf, Branch }; // Branch: the item has children

    int displayMode = 0; // a DisplayMode value of the document
    Pane activePane = Pane::Tree;
    bool treeCanUndo = false; // the tree histories hold a step
    bool treeCanRedo = false;
    bool textCanUndo = false; // the text histories hold a record
    bool textCanRedo = false;
    TreeSelection treeSelection = TreeSelection::None;

    bool editorHasSelection = false;
    bool editorReadOnly = false;
    bool editorTextEmpty = true;
    bool clipboardHasText = false;

    int recentFileCount = 0;
    bool labelShown = false; // Display_Lable
    int applicationLook = 0;
    // Toolbars and the status bar now shown, by the ids of their toggles.
    QList<int> shownBars;

    bool operator==(const CommandState &) const = default;
};

struct CommandStatus
{
    bool enabled = false;
    bool checked = false;

    bool operator==(const CommandStatus &) const = default;
};

// Enabled and checked for any command id; an unknown id is neither. Whether
// a command is built at all (has something to run it) is the caller's
// business: the answer is the rule the command follows once it is.
CommandStatus commandStatus(int id, const CommandState &state);

// The document's part: display mode, active pane, both histories, label
// switch. The panes' and the frame's fields keep their defaults.
CommandState commandStateOf(const CQuilloryDoc &doc);
