#pragma once
#include "model/CUndoRedo.h"

#include <QString>

class CQuilloryDoc;

// What becomes of a user's change of the editor's text. The editor pane
// only reports: the state before an edit, and after each change the text
// before it, where it started and the state after it. The recorder files
// the change in the text history, sets the document's modified flag and,
// in label mode, renames the current item when the change started on the
// label line or at the line break that ends it.
//
// An input-method composition over a selection deletes the selection at its
// first preedit. The pane holds the changes until the composition ends, so
// that the deletion and the commit are one change, and nothing (flag,
// history, label) moves for a composition that is cancelled.
class TextChangeRecorder
{
public:
    explicit TextChangeRecorder(CQuilloryDoc &doc);
    TextChangeRecorder(const TextChangeRecorder &) = delete;
    TextChangeRecorder &operator=(const TextChangeRecorder &) = delete;

    // Before a user edit (a key, a cut, a paste, a drop, a replacement):
    // the editor's text and selection. Sets the replace flag back to 0.
    void takeBeforeState(const QString &text, qint32 selectionStart, qint32 selectionEnd);
    // The caret moved with no snapshot taken (a click, or the program set
    // the text or the caret): the next change's own start stands in for
    // the caret before it.
    void forgetSelection() { m_beforeFresh = false; }
    bool beforeStateFresh() const { return m_beforeFresh; }

    // A change of the user's: `before` is the text before it, `changeStart`
    // where it began, `after` the editor's state now. True when it was
    // recorded, false while changes are held.
    bool changed(const QString &before, qint32 changeStart, const EditorState &after);

    // From now on changes are collected, not recorded.
    void hold();
    bool holding() const { return m_holding; }
    // The state before the first held change; null while none came.
    const EditorState *heldBase() const { return m_heldChanged ? &m_heldBase : nullptr; }
    // Stops holding. When the held changes left another text than the one
    // before them, they are recorded as one change to `after`; true then.
    bool release(const EditorState &after);

    // An undo or redo replaced the text `before` by `after`: a change of
    // what is shown like any other, and of the label in label mode.
    void replayed(const QString &before, const QString &after);
    // After a paste, wherever it went: the label is the text's label line.
    void pasted(const QString &text);

private:
    bool labelMode() const;
    void record(const QString &before, qint32 changeStart, const EditorState &after);

    CQuilloryDoc &m_doc;
    // The before-state was taken for the change to come.
    bool m_beforeFresh = false;
    bool m_holding = false;
    bool m_heldChanged = false;
    EditorState m_heldBase;
    qint32 m_heldStart = 0;
};
