#pragma once
#include <QList>
#include <QString>

class EditorPanePort;

// One recorded change of the editor's text. Positions and counts are UTF-16
// code units of the editor text (a line break is CR LF).
//
// kind 1: `text` was inserted at `start`; undo deletes it and puts the caret
//         at `start`, redo inserts it again and puts the caret at `end`.
// kind 2: `text` was deleted at `end`; undo inserts it there and puts the
//         caret at `start`, redo deletes it and puts the caret at `end`.
// kind 0: the text did not change.
// 10 is added (10, 11, 12) when the replace command made the change.
//
// A change that replaced characters by others is two records: a deletion
// (kind 2 or 12) and, right after it, the insertion that completes it
// (kind 21, or 31 from the replace command). Undo and redo treat the two as
// one change. These two kinds exist only in memory; history files hold the
// others.
struct CMD_ITEM
{
    enum Kind : qint32 {
        NoChange = 0,
        Inserted = 1,
        Deleted = 2,
        ReplaceCommand = 10,      // added to the kind
        JoinedInsert = 21,        // completes the deletion before it
        JoinedReplaceInsert = 31, // the same, from the replace command
        // A history file's record of kind 21 or 31 is loaded as this one:
        // those files know no joined records, and to them these kinds were
        // replace-command records without effect.
        InertReplace = 13,
    };

    qint32 kind = 0;
    qint32 start = 0;
    qint32 end = 0;
    qint32 count = 0;
    QString text;

    friend bool operator==(const CMD_ITEM &, const CMD_ITEM &) = default;
};

// The editor's state around a change; the editor pane fills it.
struct EditorState
{
    qint32 selectionStart = 0;
    qint32 selectionEnd = 0;
    qint32 length = 0;
    QString text;

    friend bool operator==(const EditorState &, const EditorState &) = default;
};

// The text history of the item in the editor: one change per record (two for
// a replacement), undone and redone on the editor pane. The records of an
// item's history files come in through appendUndoRecords/appendRedoRecords.
class CUndoRedo
{
public:
    const QList<CMD_ITEM> &undoList() const { return m_undoList; }
    const QList<CMD_ITEM> &redoList() const { return m_redoList; }

    // Appends the change from `before` to `after`, empties the redo list and
    // makes `before` a copy of `after`. The change is found by comparing the
    // two texts, so one undo gives back exactly `before.text` and one redo
    // exactly `after.text`, whatever the carets say. Costs the size of the
    // change plus at most one comparison pass over the text.
    void recordChange(qint32 replaceFlag, EditorState &before, const EditorState &after);

    // False when there was nothing to undo or redo. One call takes back (or
    // applies again) one change, or two consecutive changes of the replace
    // command. The editor's text is set without being recorded.
    bool undoText(EditorPanePort &editor);
    bool redoText(EditorPanePort &editor);

    // Records as a history file holds them (no joined kinds), appended after
    // the list's own, first first.
    void appendUndoRecords(QList<CMD_ITEM> records);
    void appendRedoRecords(QList<CMD_ITEM> records);

    // Empties both lists.
    void clear();

    // One line "s = <start>  e = <end>  <text>\r\n" per record, first first.
    QString listTextUndo() const;
    QString listTextRedo() const;

private:
    QList<CMD_ITEM> m_undoList;
    QList<CMD_ITEM> m_redoList;
};
