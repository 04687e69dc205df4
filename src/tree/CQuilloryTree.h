#pragma once
#include "platform/TreePanePort.h"

#include <QListView>

#include <optional>

class CQuilloryDoc;
class OutlineTreeModel;
struct CommandState;
struct TreeEditResult;

// The tree pane: the outline's labels nested by level. It reads the store
// through its own item model and runs the structural commands on it.
//
// The view is a flat list of the rows in view; the model keeps which
// branches are open, and the pane's delegate draws each row's indentation
// and branch indicator as a tree view would. The selected item may lie
// inside a closed branch (after collapsing everything): it stays the
// document's current item, and its row is selected again once in view.
//
// Registers itself as the document's tree pane on construction and
// unregisters on destruction.
class CQuilloryTree : public QListView, public TreePanePort
{
    Q_OBJECT

public:
    explicit CQuilloryTree(CQuilloryDoc &doc, QWidget *parent = nullptr);
    ~CQuilloryTree() override;

    // Font, colours and the expand flag from the document's settings.
    void applySettings() override;

    // Tree commands (add, move, raise, lower, expand, collapse, tree undo,
    // tree redo, delete): whether this pane runs the id at all, whether it
    // may run now, and running it (nothing happens when it may not).
    // runCommand is false when the id was not run; true when it was, even
    // if the edit found nothing to do (a move up of a first child).
    static bool handlesCommand(int id);
    bool isCommandEnabled(int id) const;
    bool runCommand(int id);
    // The pane's part of what enabling depends on: the selected item.
    void addCommandState(CommandState &state) const;

    // TreePanePort
    void deleteAllItems() override;
    void setItemLabel(qint32 number, const QString &label) override;
    void setSelectedLabel(const QString &label) override;
    // Builds the tree from the store, selects the first top-level item
    // (which makes it the document's current item) and expands or collapses
    // everything by the expand flag. An empty store leaves an empty tree.
    // A caller that means to keep the current item takes its number first
    // and selects it afterwards.
    void rebuild() override;
    // Selects the row of that number, if there is one, and makes it visible.
    void selectItem(qint32 number) override;

    // The number of the selected item, in view or not; -1 when nothing is
    // selected.
    qint32 selectedNumber() const;
    // Branches, by item number.
    bool isExpanded(qint32 number) const;
    // Opens or closes one branch as the user does (the indicator, the
    // keys): a selection inside a branch that closes stays selected, out
    // of sight.
    void setExpanded(qint32 number, bool expanded);
    // Every branch, as the expand and collapse commands do.
    void expandAll();
    void collapseAll();
    // Ends an in-place label edit that is still open, keeping what was
    // typed: a save or a close must not pass it by.
    void commitLabelEdit();
    OutlineTreeModel *outlineModel() const { return m_model; }
    // Width the labels in view need, indentation included; -1 without rows.
    int labelsWidth() const;
    // The width the rows are laid out at: the longest label in view, at
    // least the pane's.
    int columnWidth() const { return m_columnWidth; }
    // Where the row's label cell lies, right of its indentation.
    QRect labelRect(const QModelIndex &index) const;
    // The indentation of one level, in pixels.
    int indentation() const;
    // Opening the label editor of a row, as QAbstractItemView offers it.
    using QListView::edit;

signals:
    // Selection, outline or history changed: command enabling may differ.
    void commandStateChanged();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // The pane shows no typed text of its own: it takes input-method input
    // only while a label is being edited in place.
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void onCurrentChanged(const QModelIndex &current);
    void onRenameRequested(qint32 number, const QString &label);
    void applyTreeFont();
    void expandAllItems(bool expand);
    void setCurrentRow(const QModelIndex &index);
    // Makes the row current and selected without telling the document.
    void setCurrentRowQuietly(const QModelIndex &index);
    // A selected item that came back into view gets its row selected.
    void reselectHiddenItem();
    // The row whose branch indicator is at `pos` (viewport coordinates);
    // invalid elsewhere.
    QModelIndex indicatorAt(const QPoint &pos) const;
    // The label width a row needs, indentation included.
    int rowWidth(const QModelIndex &index) const;
    void runEdit(const TreeEditResult &result);
    // rebuild(), the view scrolled back to where it was.
    void rebuildKeepingScroll();
    void deleteSelected(qint32 selected);
    void replayHistory(bool undo);
    void acceptInputMethod(bool accept);
    // The one column as wide as the longest label in view, and at least as
    // wide as the pane, so that the scroll bar reaches every label's end.
    void fitColumn(bool growOnly = false);
    void scheduleFitColumn();

    CQuilloryDoc &m_doc;
    OutlineTreeModel *m_model = nullptr;
    QString m_fontName;
    qint32 m_fontSize = 0;
    qint32 m_textColour = 0;
    qint32 m_backColour = 0;
    qint32 m_expand = 0;
    // Set while the pane moves the selection itself and tells the document
    // afterwards (the rows of a delete going away).
    bool m_quiet = false;
    bool m_fitPending = false;
    // The selected item while it is out of sight inside a closed branch.
    qint32 m_hiddenSelection = -1;
    int m_columnWidth = 0;
    // The row a double click's first press went to.
    QPersistentModelIndex m_pressed;
};
