#pragma once
#include <QAbstractListModel>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>

#include <vector>

class CTreeList;

// The outline as the tree pane shows it: one row per item in view, in
// outline order, an item being in view when every branch above it is open.
// Which branches are open lives here, not in the view, so a view need keep
// nothing per branch.
//
// The outline itself is held as nodes in the tree's pre-order (the
// outline's order, unless damaged levels hang an item under an earlier
// branch), built from the store in one pass at each rebuild: per node only
// its item number, its parent, the end of its subtree and whether it is
// open. With every branch open row r is node r and no row table exists;
// one is built only while some branch is closed. The store must outlive
// the model.
//
// The store changes under the model only through structural edits, after
// which the pane either rebuilds or removes the deleted rows: between the
// two the nodes still stand for what the store held at the last rebuild.
class OutlineTreeModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // The item number behind a row, as an int.
    static constexpr int NumberRole = Qt::UserRole;
    // How deep the row's item hangs in the tree: 0 at the top.
    static constexpr int DepthRole = Qt::UserRole + 1;

    explicit OutlineTreeModel(const CTreeList &store, QObject *parent = nullptr);

    // A model reset that builds the tree anew from the store, every branch
    // open or every branch closed: an item hangs, as the last child so far,
    // under the latest item before it whose level is one less; without one
    // (and at levels below 2) it is at the top. Items below level 1 never
    // take children.
    void rebuild(bool expanded);
    // A model reset to no rows at all.
    void clear();
    // One model reset that opens or closes every branch.
    void setAllExpanded(bool expanded);

    // The row of that number; invalid when it has none (no such item, or
    // inside a closed branch). O(1) with every branch open, O(log rows)
    // otherwise.
    QModelIndex indexOfNumber(qint32 number) const;
    // -1 for an invalid index.
    qint32 numberAt(const QModelIndex &index) const;
    // Whether the item is in the tree, in view or inside a closed branch.
    bool hasRow(qint32 number) const { return nodeOf(number) >= 0; }
    // The text the item shows; "" when it is not in the tree.
    QString label(qint32 number) const;
    // The item's text from now until the next rebuild; false when it is
    // not in the tree.
    bool setLabel(qint32 number, const QString &label);

    // The shape of the whole outline, closed branches included. -1 stands
    // for the top (as a parent) and for "none".
    qint32 parentOf(qint32 number) const;
    QList<qint32> childrenOf(qint32 number) const;
    bool isBranch(qint32 number) const;
    bool isExpanded(qint32 number) const;
    // Every branch above the item is open.
    bool isShown(qint32 number) const;

    // Opens or closes one branch: the rows of its descendants in view come
    // or go as one range of rows. False when nothing changed (no branch,
    // or already so).
    bool setExpanded(qint32 number, bool expanded);
    // Opens the item's branch and every branch under it.
    void expandSubtree(qint32 number);
    // Opens the branches above the item, outermost first.
    void showItem(qint32 number);

    // The item to select once `number` has gone with its subtree: its next
    // sibling, else its parent, else its previous sibling; -1 for none.
    qint32 neighbourAfterRemoval(qint32 number) const;
    // Removes the item with its subtree, its rows in view with one
    // rowsRemoved and no reset; false when it is not in the tree.
    bool removeItem(qint32 number);

    // What painting a row needs, O(depth).
    struct RowShape
    {
        int depth = 0;
        bool branch = false;
        bool expanded = false;
        // For each depth 0..depth: whether the item (or its ancestor at
        // that depth) has a later sibling.
        QList<bool> laterSibling;
    };
    RowShape rowShape(int row) const;
    int depthAtRow(int row) const { return depthOfNode(nodeAtRow(row)); }

    // QAbstractItemModel
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // An edited label is not taken here: it is handed on through
    // renameRequested and false is returned, so the text shown changes only
    // when the document renames the item.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    void renameRequested(qint32 number, const QString &label);

private:
    qint32 nodeCount() const { return qint32(m_number.size()); }
    qint32 nodeOf(qint32 number) const;
    qint32 nodeAtRow(int row) const;
    // -1 when the node is inside a closed branch.
    int rowOfNode(qint32 node) const;
    // The first row whose node is at or after `node`.
    int firstRowFrom(qint32 node) const;
    bool isBranchNode(qint32 node) const { return m_end[size_t(node)] > node + 1; }
    bool isShownNode(qint32 node) const;
    int depthOfNode(qint32 node) const;
    // The nodes in view under an open `node`, in order.
    std::vector<qint32> shownUnder(qint32 node) const;
    void buildFromStore();
    void sortIntoTreeOrder();
    void setAllOpen(bool open);
    void dropRowTableIfWhole();

    const CTreeList &m_store;
    std::vector<qint32> m_number;    // node -> item number
    std::vector<qint32> m_parent;    // node -> parent node, -1 at the top
    std::vector<qint32> m_end;       // node -> one past the last node of its subtree
    std::vector<bool> m_open;        // node -> branch open
    std::vector<qint32> m_nodeOf;    // item number -> node; -1 outside the tree
    std::vector<qint32> m_rows;      // row -> node; empty while every branch is open
    qint32 m_closed = 0;             // closed branches, in view or not
    QHash<qint32, QString> m_labels; // item number -> text set by the pane
    QIcon m_sheet;
    QIcon m_openFolder;
};
