/*
 * Presents the store's outline as a flat list model of the rows in view, keeping the tree itself
 * in parallel arrays indexed by node, in tree order: each node's item number, parent node, subtree
 * end and open flag. A row table lists the shown nodes in ascending order; whenever no branch is
 * closed it is dropped, and row and node are then the same. Rebuild and clear reset everything,
 * while setExpanded, expandSubtree, showItem and removeItem change rows in place with matching
 * insert, remove or layout signals. Labels set in place are kept as overrides until the next
 * rebuild or clear.
 */
#include "tree/OutlineTreeModel.h"

#include "model/CTreeList.h"
#include "tree/TreeImages.h"

#include <algorithm>
#include <array>
#include <unordered_map>

OutlineTreeModel::OutlineTreeModel(const CTreeList &store, QObject *parent)
    : QAbstractListModel(parent)
    , m_store(store)
    , m_sheet(TreeImages::sheet())
    , m_openFolder(TreeImages::openFolder())
{
}

void OutlineTreeModel::rebuild(bool expanded)
{
    // One reset brackets both the new nodes and their open state, so views see a single change.
    beginResetModel();
    buildFromStore();
    setAllOpen(expanded);
    endResetModel();
}

void OutlineTreeModel::clear()
{
    beginResetModel();
    m_number.clear();
    m_parent.clear();
    m_end.clear();
    m_open.clear();
    m_nodeOf.clear();
    m_rows.clear();
    m_closed = 0;
    m_labels.clear();
    endResetModel();
}

void OutlineTreeModel::setAllExpanded(bool expanded)
{
    beginResetModel();
    setAllOpen(expanded);
    endResetModel();
}

void OutlineTreeModel::setAllOpen(bool open)
{
    // Closing leaves only the top-level nodes as rows, found by jumping from each one to the end
    // of its subtree; every branch node then counts in m_closed. Opening needs no row table at
    // all.
    const qint32 count = nodeCount();
    m_open.assign(size_t(count), open);
    m_rows.clear();
    m_closed = 0;
    if (open) {
        m_rows.shrink_to_fit();
        return;
    }
    for (qint32 node = 0; node < count; ++node)
        m_closed += isBranchNode(node) ? 1 : 0;
    // Only the top-level items stay in view.
    for (qint32 node = 0; node < count; node = m_end[size_t(node)])
        m_rows.push_back(node);
    // An outline without branches has nothing closed, so its identity row table goes again.
    dropRowTableIfWhole();
}

void OutlineTreeModel::dropRowTableIfWhole()
{
    // The row table is kept only while some branch is closed; without it, rowCount, nodeAtRow and
    // rowOfNode take each node as its own row.
    if (m_closed == 0) {
        m_rows.clear();
        m_rows.shrink_to_fit();
    }
}

void OutlineTreeModel::buildFromStore()
{
    const CTreeList::ItemList &items = m_store.items();
    const size_t count = items.size();
    m_number.assign(count, 0);
    m_parent.assign(count, -1);
    m_end.assign(count, 0);
    m_labels.clear();

    // The last item placed at each level. Levels the tree normally shows
    // live in the table; anything deeper, which only a damaged outline
    // holds, in the map, so no level reads or writes outside either.
    std::array<qint32, 256> lastAtLevel;
    lastAtLevel.fill(-1);
    std::unordered_map<qint32, qint32> lastAtDeeper;
    const auto lastAt = [&](qint32 level) -> qint32 & {
        return size_t(level) < lastAtLevel.size() ? lastAtLevel[size_t(level)]
                                                  : lastAtDeeper.try_emplace(level, -1).first->second;
    };

    // Whether the outline's order is the tree's: each item hangs under an
    // item on the path down to the one before it. Irregular levels can
    // hang an item under a branch that an item of lower level has closed.
    bool treeOrder = true;
    std::vector<qint32> path;
    qint32 position = 0;
    for (const TREE_ITEM &item : items) {
        m_number[size_t(position)] = item.number;
        qint32 parent = -1;
        // Level 2 or deeper hangs under the last item placed one level up, or at the top when
        // there is none yet; level 0 items are never recorded, so nothing hangs under them.
        if (item.level >= 2)
            parent = lastAt(item.level - 1);
        m_parent[size_t(position)] = parent;
        if (item.level >= 1)
            lastAt(item.level) = position;
        // The path is cut back to the new parent. With levels 1, 2, 1, 3 the fourth item hangs
        // under the second, but the third has emptied the path, so the order is not the tree's.
        while (!path.empty() && path.back() != parent)
            path.pop_back();
        if (parent >= 0 && path.empty())
            treeOrder = false;
        path.push_back(position);
        ++position;
    }
    if (!treeOrder)
        sortIntoTreeOrder();

    // A subtree ends where a node hangs above it: walking back, each node's
    // end is the end of its last child, or itself plus one.
    for (qint32 n = qint32(count) - 1; n >= 0; --n) {
        qint32 &end = m_end[size_t(n)];
        end = std::max(end, n + 1);
        const qint32 parent = m_parent[size_t(n)];
        if (parent >= 0 && m_end[size_t(parent)] < end)
            m_end[size_t(parent)] = end;
    }
    // Negative numbers and numbers past the store's bodies get no entry, so nodeOf gives -1 for
    // them.
    m_nodeOf.assign(size_t(m_store.bodies().size()), -1);
    for (size_t n = 0; n < count; ++n) {
        const qint32 number = m_number[n];
        if (number >= 0 && size_t(number) < m_nodeOf.size())
            m_nodeOf[size_t(number)] = qint32(n);
    }
}

void OutlineTreeModel::sortIntoTreeOrder()
{
    // Children in outline order under each parent, then a walk down the
    // tree; only a damaged outline comes here.
    const qint32 count = nodeCount();
    const size_t top = size_t(count);
    // A counting sort by parent, the top level in the extra bucket at index count; within each
    // bucket the children keep their outline order.
    std::vector<qint32> begin(top + 2, 0);
    for (qint32 p : m_parent)
        ++begin[(p < 0 ? top : size_t(p)) + 1];
    for (size_t n = 1; n < begin.size(); ++n)
        begin[n] += begin[n - 1];
    std::vector<qint32> children(top);
    std::vector<qint32> fill(begin.begin(), begin.end() - 1);
    for (qint32 n = 0; n < count; ++n) {
        const qint32 p = m_parent[size_t(n)];
        children[size_t(fill[p < 0 ? top : size_t(p)]++)] = n;
    }
    std::vector<qint32> order;
    order.reserve(top);
    std::vector<qint32> pending;
    // Children go on the stack last first, so the first child comes off first and the walk is
    // preorder; each parent lies earlier in the outline than its children, so every node is
    // reached once.
    const auto pushChildren = [&](size_t parent) {
        for (qint32 c = begin[parent + 1] - 1; c >= begin[parent]; --c)
            pending.push_back(children[size_t(c)]);
    };
    pushChildren(top);
    while (!pending.empty()) {
        const qint32 n = pending.back();
        pending.pop_back();
        order.push_back(n);
        pushChildren(size_t(n));
    }
    // Parents are renumbered to their new positions; the subtree ends are worked out afterwards
    // from the sorted order.
    std::vector<qint32> newIndex(top);
    for (size_t i = 0; i < order.size(); ++i)
        newIndex[size_t(order[i])] = qint32(i);
    std::vector<qint32> number(top);
    std::vector<qint32> parent(top);
    for (size_t i = 0; i < order.size(); ++i) {
        const qint32 old = order[i];
        number[i] = m_number[size_t(old)];
        const qint32 p = m_parent[size_t(old)];
        parent[i] = p < 0 ? -1 : newIndex[size_t(p)];
    }
    m_number.swap(number);
    m_parent.swap(parent);
}

qint32 OutlineTreeModel::nodeOf(qint32 number) const
{
    // Any number without a node gives -1.
    return number >= 0 && size_t(number) < m_nodeOf.size() ? m_nodeOf[size_t(number)] : -1;
}

qint32 OutlineTreeModel::nodeAtRow(int row) const
{
    return m_rows.empty() ? qint32(row) : m_rows[size_t(row)];
}

int OutlineTreeModel::firstRowFrom(qint32 node) const
{
    // The first row whose node is at or after `node`; the row table is ascending, so a binary
    // search finds it, and a node past the end gives the row count.
    if (m_rows.empty())
        return std::min(node, nodeCount());
    return int(std::lower_bound(m_rows.begin(), m_rows.end(), node) - m_rows.begin());
}

int OutlineTreeModel::rowOfNode(qint32 node) const
{
    if (node < 0 || node >= nodeCount())
        return -1;
    if (m_rows.empty())
        return int(node);
    const int row = firstRowFrom(node);
    // A node hidden in a closed branch has no row: the search lands on a later node.
    return size_t(row) < m_rows.size() && m_rows[size_t(row)] == node ? row : -1;
}

bool OutlineTreeModel::isShownNode(qint32 node) const
{
    for (qint32 p = m_parent[size_t(node)]; p >= 0; p = m_parent[size_t(p)]) {
        if (!m_open[size_t(p)])
            return false;
    }
    return true;
}

int OutlineTreeModel::depthOfNode(qint32 node) const
{
    int depth = 0;
    for (qint32 p = m_parent[size_t(node)]; p >= 0; p = m_parent[size_t(p)])
        ++depth;
    return depth;
}

// The nodes under `node` that show when it is open: a closed branch inside is listed, but its
// subtree is jumped over.
std::vector<qint32> OutlineTreeModel::shownUnder(qint32 node) const
{
    std::vector<qint32> shown;
    const qint32 end = m_end[size_t(node)];
    for (qint32 n = node + 1; n < end;) {
        shown.push_back(n);
        n = isBranchNode(n) && !m_open[size_t(n)] ? m_end[size_t(n)] : n + 1;
    }
    return shown;
}

QModelIndex OutlineTreeModel::indexOfNumber(qint32 number) const
{
    const int row = rowOfNode(nodeOf(number));
    return row >= 0 ? createIndex(row, 0) : QModelIndex();
}

qint32 OutlineTreeModel::numberAt(const QModelIndex &index) const
{
    // Indexes of another model, or rows past the end, give -1.
    if (!index.isValid() || index.model() != this || index.row() >= rowCount())
        return -1;
    return m_number[size_t(nodeAtRow(index.row()))];
}

QString OutlineTreeModel::label(qint32 number) const
{
    // A label set in place wins over the store's; a number without a node gives an empty string.
    if (nodeOf(number) < 0)
        return {};
    const auto set = m_labels.constFind(number);
    if (set != m_labels.constEnd())
        return *set;
    return m_store.labelOf(number);
}

bool OutlineTreeModel::setLabel(qint32 number, const QString &label)
{
    if (nodeOf(number) < 0)
        return false;
    // Only the override changes, not the store; a row out of view gets no signal and shows the new
    // label once it comes into view.
    m_labels.insert(number, label);
    if (const QModelIndex index = indexOfNumber(number); index.isValid())
        emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

qint32 OutlineTreeModel::parentOf(qint32 number) const
{
    const qint32 node = nodeOf(number);
    if (node < 0 || m_parent[size_t(node)] < 0)
        return -1;
    return m_number[size_t(m_parent[size_t(node)])];
}

QList<qint32> OutlineTreeModel::childrenOf(qint32 number) const
{
    // -1 asks for the top level; jumping from each child to the end of its subtree skips the
    // grandchildren.
    qint32 first = 0;
    qint32 end = nodeCount();
    if (number != -1) {
        const qint32 node = nodeOf(number);
        if (node < 0)
            return {};
        first = node + 1;
        end = m_end[size_t(node)];
    }
    QList<qint32> children;
    for (qint32 n = first; n < end; n = m_end[size_t(n)])
        children.append(m_number[size_t(n)]);
    return children;
}

bool OutlineTreeModel::isBranch(qint32 number) const
{
    const qint32 node = nodeOf(number);
    return node >= 0 && isBranchNode(node);
}

bool OutlineTreeModel::isExpanded(qint32 number) const
{
    const qint32 node = nodeOf(number);
    return node >= 0 && isBranchNode(node) && m_open[size_t(node)];
}

bool OutlineTreeModel::isShown(qint32 number) const
{
    const qint32 node = nodeOf(number);
    return node >= 0 && isShownNode(node);
}

bool OutlineTreeModel::setExpanded(qint32 number, bool expanded)
{
    const qint32 node = nodeOf(number);
    // False for a number without a node, for a leaf, and for a branch already in that state.
    if (node < 0 || !isBranchNode(node) || m_open[size_t(node)] == expanded)
        return false;
    const int row = rowOfNode(node);
    if (row < 0) {
        // Out of view: no row changes. Something above is closed, so the
        // row table exists before and after.
        m_open[size_t(node)] = expanded;
        m_closed += expanded ? -1 : 1;
        return true;
    }
    if (!expanded) {
        // The rows from just after the branch to the last before its subtree's end go: a branch at
        // row 3 with five shown descendants loses rows 4 to 8.
        const int last = firstRowFrom(m_end[size_t(node)]) - 1;
        beginRemoveRows({}, row + 1, last);
        // With every node in view there was no row table, so an identity one is made before
        // erasing.
        if (m_rows.empty()) {
            m_rows.resize(size_t(nodeCount()));
            for (qint32 n = 0; n < nodeCount(); ++n)
                m_rows[size_t(n)] = n;
        }
        m_rows.erase(m_rows.begin() + row + 1, m_rows.begin() + last + 1);
        m_open[size_t(node)] = false;
        ++m_closed;
        endRemoveRows();
        return true;
    }
    m_open[size_t(node)] = true;
    const std::vector<qint32> shown = shownUnder(node);
    m_open[size_t(node)] = false;
    // The open flag is set only after beginInsertRows, so anything asked during that signal still
    // sees the branch closed.
    beginInsertRows({}, row + 1, row + int(shown.size()));
    m_open[size_t(node)] = true;
    --m_closed;
    m_rows.insert(m_rows.begin() + row + 1, shown.begin(), shown.end());
    dropRowTableIfWhole();
    endInsertRows();
    return true;
}

void OutlineTreeModel::expandSubtree(qint32 number)
{
    const qint32 node = nodeOf(number);
    if (node < 0 || !isBranchNode(node))
        return;
    const qint32 end = m_end[size_t(node)];
    // Closed branches inside are counted so that m_closed drops by exactly them.
    qint32 closedInside = 0;
    for (qint32 n = node + 1; n < end; ++n)
        closedInside += isBranchNode(n) && !m_open[size_t(n)] ? 1 : 0;
    if (!m_open[size_t(node)] || rowOfNode(node) < 0) {
        // Its rows come in one range (or, out of view, none at all).
        for (qint32 n = node + 1; n < end; ++n)
            m_open[size_t(n)] = true;
        m_closed -= closedInside;
        // setExpanded opens the node itself and inserts all its now open rows in one range; it
        // gives false for a node already open but out of view, whose table may have become whole.
        if (!setExpanded(number, true))
            dropRowTableIfWhole();
        return;
    }
    if (closedInside == 0)
        return;
    // Open already, with closed branches inside: rows come in several
    // places, so the rows are laid out anew with the persistent indexes
    // (the current row) following their items.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Each persistent index is noted by node before the rows move and mapped to that node's new
    // row afterwards; every row in view before stays in view.
    const QModelIndexList before = persistentIndexList();
    std::vector<qint32> nodes;
    nodes.reserve(size_t(before.size()));
    for (const QModelIndex &index : before)
        nodes.push_back(nodeAtRow(index.row()));
    for (qint32 n = node + 1; n < end; ++n)
        m_open[size_t(n)] = true;
    m_closed -= closedInside;
    const int row = rowOfNode(node);
    const int last = firstRowFrom(end) - 1;
    const std::vector<qint32> shown = shownUnder(node);
    m_rows.erase(m_rows.begin() + row + 1, m_rows.begin() + last + 1);
    m_rows.insert(m_rows.begin() + row + 1, shown.begin(), shown.end());
    dropRowTableIfWhole();
    QModelIndexList after;
    after.reserve(before.size());
    for (qint32 n : nodes)
        after.append(createIndex(rowOfNode(n), 0));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void OutlineTreeModel::showItem(qint32 number)
{
    const qint32 node = nodeOf(number);
    if (node < 0)
        return;
    std::vector<qint32> above;
    for (qint32 p = m_parent[size_t(node)]; p >= 0; p = m_parent[size_t(p)])
        above.push_back(p);
    // Ancestors open from the top down, so each one is in view when opened and its rows are
    // inserted; the item's own branch stays as it was.
    for (auto p = above.rbegin(); p != above.rend(); ++p) {
        if (!m_open[size_t(*p)])
            setExpanded(m_number[size_t(*p)], true);
    }
}

qint32 OutlineTreeModel::neighbourAfterRemoval(qint32 number) const
{
    // The item to select once this one goes: its next sibling, else its parent, else the previous
    // top-level item, else -1 when it was the only top-level item.
    const qint32 node = nodeOf(number);
    if (node < 0)
        return -1;
    const qint32 parent = m_parent[size_t(node)];
    const qint32 after = m_end[size_t(node)];
    if (after < nodeCount() && m_parent[size_t(after)] == parent)
        return m_number[size_t(after)];
    if (parent >= 0)
        return m_number[size_t(parent)];
    // The previous sibling: every node between it and this one is inside
    // its subtree.
    for (qint32 n = node - 1; n >= 0; --n) {
        if (m_parent[size_t(n)] == parent)
            return m_number[size_t(n)];
    }
    return -1;
}

bool OutlineTreeModel::removeItem(qint32 number)
{
    const qint32 node = nodeOf(number);
    if (node < 0)
        return false;
    // The item and its whole subtree go, the run of `gone` nodes from `node` to `end`; rows are
    // signalled only when the item is in view.
    const qint32 end = m_end[size_t(node)];
    const qint32 gone = end - node;
    const qint32 parent = m_parent[size_t(node)];
    const int row = rowOfNode(node);
    const int lastRow = row >= 0 ? firstRowFrom(end) - 1 : -1;
    // The parent stops being a branch when these were all its children.
    const bool parentEmptied = parent >= 0 && parent + 1 == node && m_end[size_t(parent)] == end;

    if (row >= 0)
        beginRemoveRows({}, row, lastRow);
    for (qint32 n = node; n < end; ++n) {
        const qint32 goneNumber = m_number[size_t(n)];
        if (goneNumber >= 0 && size_t(goneNumber) < m_nodeOf.size())
            m_nodeOf[size_t(goneNumber)] = -1;
        m_labels.remove(goneNumber);
        // Closed branches that go stop counting in m_closed, and so does a closed parent that
        // becomes a leaf.
        if (isBranchNode(n) && !m_open[size_t(n)])
            --m_closed;
    }
    if (parentEmptied && !m_open[size_t(parent)])
        --m_closed;

    // Ancestors' subtrees shrink; everything after moves up by `gone`.
    for (qint32 n = 0; n < node; ++n) {
        // Only ancestors reach as far as `end`; every other earlier node ends at or before `node`.
        if (m_end[size_t(n)] >= end)
            m_end[size_t(n)] -= gone;
    }
    for (qint32 n = end; n < nodeCount(); ++n) {
        m_end[size_t(n)] -= gone;
        // Parents before `node` stay as they are, and none lies inside the removed run.
        if (m_parent[size_t(n)] >= end)
            m_parent[size_t(n)] -= gone;
        const qint32 moved = m_number[size_t(n)];
        if (moved >= 0 && size_t(moved) < m_nodeOf.size())
            m_nodeOf[size_t(moved)] = n - gone;
    }
    m_number.erase(m_number.begin() + node, m_number.begin() + end);
    m_parent.erase(m_parent.begin() + node, m_parent.begin() + end);
    m_end.erase(m_end.begin() + node, m_end.begin() + end);
    m_open.erase(m_open.begin() + node, m_open.begin() + end);
    if (!m_rows.empty()) {
        // The removed nodes' rows run from the first row at `node` to the first at `end`; the
        // nodes of later rows shift down by `gone`.
        const int from = firstRowFrom(node);
        const int to = firstRowFrom(end);
        m_rows.erase(m_rows.begin() + from, m_rows.begin() + to);
        for (size_t r = size_t(from); r < m_rows.size(); ++r)
            m_rows[r] -= gone;
        dropRowTableIfWhole();
    }
    if (row >= 0)
        endRemoveRows();

    // A parent left without children shows a sheet.
    if (parentEmptied) {
        // A parent out of view needs no signal.
        if (const int parentRow = rowOfNode(parent); parentRow >= 0) {
            const QModelIndex index = createIndex(parentRow, 0);
            emit dataChanged(index, index, {Qt::DecorationRole});
        }
    }
    return true;
}

OutlineTreeModel::RowShape OutlineTreeModel::rowShape(int row) const
{
    // For the row's node and each ancestor, from the top level down, whether a later sibling
    // follows; the delegate continues a line where one does. A row out of range gives the default
    // shape.
    RowShape shape;
    if (row < 0 || row >= rowCount())
        return shape;
    const qint32 node = nodeAtRow(row);
    shape.branch = isBranchNode(node);
    shape.expanded = shape.branch && m_open[size_t(node)];
    const auto later = [this](qint32 n) {
        const qint32 after = m_end[size_t(n)];
        // The node right after a subtree is a later sibling exactly when it has the same parent.
        return after < nodeCount() && m_parent[size_t(after)] == m_parent[size_t(n)];
    };
    for (qint32 n = node; n >= 0; n = m_parent[size_t(n)])
        shape.laterSibling.prepend(later(n));
    shape.depth = int(shape.laterSibling.size()) - 1;
    return shape;
}

int OutlineTreeModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_rows.empty() ? nodeCount() : int(m_rows.size());
}

QVariant OutlineTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const qint32 node = nodeAtRow(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return label(m_number[size_t(node)]);
    case Qt::DecorationRole:
        // Every branch shows the open folder, whether expanded or not; leaves show the sheet.
        return isBranchNode(node) ? m_openFolder : m_sheet;
    case NumberRole:
        return m_number[size_t(node)];
    case DepthRole:
        return depthOfNode(node);
    default:
        return {};
    }
}

Qt::ItemFlags OutlineTreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Every row is a leaf to Qt: the nesting lives in this model's arrays, not in the index tree.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemNeverHasChildren;
}

bool OutlineTreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rowCount())
        return false;
    // The edit goes out as a rename request and the model stays unchanged here; false tells the
    // view nothing was stored, and the label changes only when setLabel is called.
    emit renameRequested(m_number[size_t(nodeAtRow(index.row()))], value.toString());
    return false;
}
