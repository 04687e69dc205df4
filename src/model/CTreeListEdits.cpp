// Outline relations, the working list and the structural edits of CTreeList.
//
// Cost: every lookup by number goes through the number -> position table, so
// each record costs O(1). In a regular outline (see levelsAreRegular) each
// relation is a walk from the item over its own run or its siblings' runs; an
// outline whose levels jump is indexed once per edit (one pass), because
// there a subtree need not be one run and its items may lie far apart.
#include "model/CTreeList.h"

#include "model/BodyText.h"

#include <unordered_map>

using namespace Qt::StringLiterals;

// The tree the pane builds: each item under the last item seen one level
// up, children in list order. Indices are list positions.
struct CTreeList::TreeShape
{
    // Each vector is indexed by list position and sized to the item count; parent, firstChild,
    // lastChild and nextSibling hold positions, with -1 for none.
    std::vector<qint32> number;
    std::vector<qint32> parent;
    std::vector<qint32> firstChild;
    std::vector<qint32> lastChild;
    std::vector<qint32> nextSibling;
    std::vector<qint32> indexOf; // by item number; -1 when not in the outline

    // Any number, whether negative or beyond the table, maps to -1, so callers can pass a number
    // straight from the user.
    qint32 index(qint32 n) const
    {
        return n >= 0 && size_t(n) < indexOf.size() ? indexOf[size_t(n)] : -1;
    }
    // A -1 position passes through as -1, so "no such relative" stays -1 after translation.
    qint32 numberAt(qint32 i) const { return i < 0 ? -1 : number[size_t(i)]; }
};

namespace {

// The number, zero-padded to at least four digits, followed by CRLF: 7 gives "0007\r\n". The new
// item's label is later taken from this body.
QString newItemBody(qint32 number)
{
    return u"%1\r\n"_s.arg(number, 4, 10, QLatin1Char('0'));
}

// Callers return this before touching the list, the buffer contents or the undo history, so a
// refused edit leaves no trace.
TreeEditResult refusedTooDeep()
{
    TreeEditResult result;
    result.notices.add(CTreeList::tooDeepMessage());
    return result;
}

} // namespace

// Returns null when m_irregular is zero, and callers then walk the list. The shape shows the list
// as it was when it was built, so every edit builds it before its cut and does not read it
// afterwards.
std::unique_ptr<CTreeList::TreeShape> CTreeList::shapeIfIrregular() const
{
    if (m_irregular == 0)
        return nullptr;
    auto shape = std::make_unique<TreeShape>();
    const size_t count = m_items.size();
    shape->number.resize(count);
    shape->parent.assign(count, -1);
    shape->firstChild.assign(count, -1);
    shape->lastChild.assign(count, -1);
    shape->nextSibling.assign(count, -1);
    // The table is sized like the number-to-position table, so every number that table accepts can
    // be looked up; numbers not in the list stay -1.
    shape->indexOf.assign(m_where.size(), -1);

    // The last item seen at each level; a table for any level the tree can
    // show, a map for whatever a caller may have put beyond.
    std::vector<qint32> lastAtLevel(256, -1);
    std::unordered_map<qint32, qint32> lastAtDeeper;
    // Returns a reference so one call can both read a level's last item and overwrite it;
    // try_emplace starts an unseen deep level at -1.
    const auto lastAt = [&](qint32 level) -> qint32 & {
        return size_t(level) < lastAtLevel.size() ? lastAtLevel[size_t(level)]
                                                  : lastAtDeeper.try_emplace(level, -1).first->second;
    };
    qint32 lastTopLevel = -1;
    qint32 i = 0;
    for (const TREE_ITEM &item : m_items) {
        shape->number[size_t(i)] = item.number;
        shape->indexOf[size_t(item.number)] = i;
        // Levels are never reset when a shallower item appears. For levels 1,2,1,3 the level-3
        // item's parent is the earlier level-2 item at position 1, not the second top item. For
        // levels 1,3 nothing sits at level 2, so the level-3 item becomes top-level.
        const qint32 parent = item.level >= 2 ? lastAt(item.level - 1) : -1;
        shape->parent[size_t(i)] = parent;
        // A reference to either the top-level tail or the parent's lastChild slot, so linking the
        // previous sibling and moving the tail take one assignment.
        qint32 &last = parent < 0 ? lastTopLevel : shape->lastChild[size_t(parent)];
        if (last >= 0)
            shape->nextSibling[size_t(last)] = i;
        else if (parent >= 0)
            shape->firstChild[size_t(parent)] = i;
        last = i;
        // Items at level 0 or below are never recorded, so they can never become parents.
        if (item.level >= 1)
            lastAt(item.level) = i;
        ++i;
    }
    return shape;
}

qint32 CTreeList::parentOf(qint32 number, const TreeShape *shape) const
{
    if (shape) {
        const qint32 i = shape->index(number);
        return i < 0 ? -1 : shape->numberAt(shape->parent[size_t(i)]);
    }
    // In a regular outline the parent is the nearest earlier item with a smaller level, and items
    // at level 1 or below have none.
    ItemPos pos = findItem(number);
    if (pos == m_items.end() || pos->level <= 1)
        return -1;
    const qint32 level = pos->level;
    while (pos != m_items.begin()) {
        --pos;
        if (pos->level < level)
            return pos->number; // one less: the outline is regular
    }
    return -1;
}

// The indexed walk is linear in the number of earlier siblings. The list walk stops at the first
// earlier item no deeper than this one: the same level means a sibling, a smaller level means this
// is the first child. For levels 1,2,2 the third item yields the second, and for levels 1,2 the
// second yields -1.
qint32 CTreeList::previousSibling(qint32 number, const TreeShape *shape) const
{
    if (shape) {
        const qint32 i = shape->index(number);
        if (i < 0)
            return -1;
        const qint32 parent = shape->parent[size_t(i)];
        // Walk the parent's children (or the top level) up to i.
        qint32 sibling = parent >= 0 ? shape->firstChild[size_t(parent)] : 0;
        qint32 previous = -1;
        while (sibling >= 0 && sibling != i) {
            previous = sibling;
            sibling = shape->nextSibling[size_t(sibling)];
        }
        return shape->numberAt(previous);
    }
    ItemPos pos = findItem(number);
    if (pos == m_items.end())
        return -1;
    const qint32 level = pos->level;
    while (pos != m_items.begin()) {
        --pos;
        if (pos->level <= level)
            return pos->level == level ? pos->number : -1;
    }
    return -1;
}

qint32 CTreeList::nextSibling(qint32 number, const TreeShape *shape) const
{
    if (shape) {
        const qint32 i = shape->index(number);
        return i < 0 ? -1 : shape->numberAt(shape->nextSibling[size_t(i)]);
    }
    // Deeper items on the way belong to this item's own subtree and are skipped.
    ItemPos pos = findItem(number);
    if (pos == m_items.end())
        return -1;
    const qint32 level = pos->level;
    for (++pos; pos != m_items.end(); ++pos) {
        if (pos->level <= level)
            return pos->level == level ? pos->number : -1;
    }
    return -1;
}

qint32 CTreeList::firstChild(qint32 number, const TreeShape *shape) const
{
    if (shape) {
        const qint32 i = shape->index(number);
        return i < 0 ? -1 : shape->numberAt(shape->firstChild[size_t(i)]);
    }
    // In a regular outline a child, if any, is the very next item.
    const ItemPos pos = findItem(number);
    if (pos == m_items.end())
        return -1;
    const ItemPos next = std::next(pos);
    return next != m_items.end() && next->level > pos->level ? next->number : -1;
}

// Follows lastChild links to the bottom. An item without children is its own last descendant,
// which is the same in both branches, so "insert after the last descendant" puts new items after
// the whole subtree.
qint32 CTreeList::lastDescendant(qint32 number, const TreeShape *shape) const
{
    if (shape) {
        qint32 i = shape->index(number);
        if (i < 0)
            return -1;
        while (shape->lastChild[size_t(i)] >= 0)
            i = shape->lastChild[size_t(i)];
        return shape->numberAt(i);
    }
    const ItemPos pos = findItem(number);
    if (pos == m_items.end())
        return -1;
    ItemPos last = pos;
    for (ItemPos it = std::next(pos); it != m_items.end() && it->level > pos->level; ++it)
        last = it;
    return last->number;
}

// Returns the last item of the last later sibling's subtree, or -1 when there is no later sibling.
// For levels 2(s),3,2,3,1 the walk covers 3,2,3, sees a level-2 item and returns the final level-3
// item, stopping at the level-1 item.
qint32 CTreeList::endOfLaterSiblings(qint32 number, const TreeShape *shape) const
{
    if (shape) {
        qint32 i = shape->index(number);
        if (i < 0 || shape->nextSibling[size_t(i)] < 0)
            return -1;
        while (shape->nextSibling[size_t(i)] >= 0)
            i = shape->nextSibling[size_t(i)];
        return lastDescendant(shape->numberAt(i), shape);
    }
    const ItemPos pos = findItem(number);
    if (pos == m_items.end())
        return -1;
    // The rest of the parent's run: later siblings and their subtrees.
    bool sibling = false;
    ItemPos last = pos;
    for (ItemPos it = std::next(pos); it != m_items.end() && it->level >= pos->level; ++it) {
        sibling = sibling || it->level == pos->level;
        last = it;
    }
    return sibling ? last->number : -1;
}

// The buffer always ends up cleared, and it stays empty when the number is unknown. The indexed
// branch appends the descendants in tree pre-order (each parent before its children), which for a
// regular outline is list order.
void CTreeList::collectSubtree(qint32 number, bool withItself, const TreeShape *shape)
{
    m_buffer.clear();
    const ItemPos pos = findItem(number);
    if (pos == m_items.end())
        return;
    if (withItself)
        m_buffer.append(*pos);
    if (!shape) {
        for (ItemPos it = std::next(pos); it != m_items.end() && it->level > pos->level; ++it)
            m_buffer.append(*it);
        return;
    }
    // Pre-order over the indexed tree, without a stack: down to the first
    // child, else across, else up until an ancestor has a next sibling.
    const qint32 top = shape->index(number);
    qint32 node = shape->firstChild[size_t(top)];
    while (node >= 0) {
        // The position table yields the item itself, which is copied into the buffer.
        m_buffer.append(*m_where[size_t(shape->number[size_t(node)])]);
        if (shape->firstChild[size_t(node)] >= 0) {
            node = shape->firstChild[size_t(node)];
            continue;
        }
        // Climbing stops at top, so top's own siblings and ancestors are never entered.
        while (node != top && shape->nextSibling[size_t(node)] < 0)
            node = shape->parent[size_t(node)];
        node = node == top ? -1 : shape->nextSibling[size_t(node)];
    }
}

// Each of these overloads builds a fresh shape, so on an irregular outline every single call costs
// a full pass.
qint32 CTreeList::parentOf(qint32 number) const
{
    return parentOf(number, shapeIfIrregular().get());
}

qint32 CTreeList::previousSibling(qint32 number) const
{
    return previousSibling(number, shapeIfIrregular().get());
}

qint32 CTreeList::nextSibling(qint32 number) const
{
    return nextSibling(number, shapeIfIrregular().get());
}

qint32 CTreeList::firstChild(qint32 number) const
{
    return firstChild(number, shapeIfIrregular().get());
}

qint32 CTreeList::lastDescendant(qint32 number) const
{
    return lastDescendant(number, shapeIfIrregular().get());
}

void CTreeList::collectSubtree(qint32 number, bool withItself)
{
    collectSubtree(number, withItself, shapeIfIrregular().get());
}

// Appends without clearing, and ignores unknown numbers.
void CTreeList::copyToBuffer(qint32 number)
{
    const ItemPos pos = findItem(number);
    if (pos != m_items.end())
        m_buffer.append(*pos);
}

// No range check is done here; callers check levels against MaxLevel before shifting.
void CTreeList::shiftBufferLevels(qint32 delta)
{
    for (TREE_ITEM &item : m_buffer)
        item.level += delta;
}

// The list predecessor regardless of level, or -1 for the first item or an unknown one.
qint32 CTreeList::getPrevNumber(qint32 number) const
{
    const ItemPos pos = findItem(number);
    if (pos == m_items.end() || pos == m_items.begin())
        return -1;
    return std::prev(pos)->number;
}

// The body count becomes the new item's number. The undo record has a group size of 1, and its
// anchor is the predecessor after insertion, where a put-back will reinsert the item.
qint32 CTreeList::newItem(qint32 selected, ItemList::iterator before, qint32 level)
{
    const qint32 v = qint32(m_bodies.size());
    const QString body = newItemBody(v);
    addBody(body);
    const TREE_ITEM item{v, level, labelFromBody(body)};
    const auto pos = insertItem(before, item);
    const qint32 anchor = pos == m_items.begin() ? -1 : std::prev(pos)->number;
    m_undoSteps.append(TREE_UNDO{1, anchor, selected, v, TREE_UNDO::Added, item});
    return v;
}

qint32 CTreeList::addAbove(qint32 selected)
{
    // When selected is unknown, a level-1 item goes to the front; otherwise the new item takes
    // selected's level just before it.
    const auto pos = mutableFind(selected);
    if (pos == m_items.end())
        return newItem(selected, m_items.begin(), 1);
    return newItem(selected, pos, pos->level);
}

qint32 CTreeList::addAfter(qint32 selected, qint32 after, qint32 level)
{
    const auto pos = mutableFind(after);
    // An unknown `after` gives end, so the item is appended at the end of the list.
    return newItem(selected, pos == m_items.end() ? pos : std::next(pos), level);
}

// Works in two passes so that a buffer naming a missing or repeated item is refused before
// anything is erased. Each record carries the group size k, so undo replays the whole cut at once.
bool CTreeList::cutBuffer(qint32 uSelect, qint32 rSelect, qint32 kind)
{
    const qsizetype k = m_buffer.size();
    // Look every item up first, blanking its table entry so that an item
    // listed twice is caught as missing; nothing has moved yet.
    std::vector<ItemList::iterator> at(static_cast<size_t>(k), m_items.end());
    for (qsizetype i = k - 1; i >= 0; --i) {
        const qint32 number = m_buffer.at(i).number;
        const auto pos = mutableFind(number);
        if (pos == m_items.end()) {
            // Restores the entries already blanked (those after i), so a refused cut leaves the
            // table unchanged.
            for (qsizetype j = k - 1; j > i; --j)
                m_where[size_t(m_buffer.at(j).number)] = at[size_t(j)];
            return false;
        }
        at[size_t(i)] = pos;
        m_where[size_t(number)] = m_items.end();
    }
    for (qsizetype i = k - 1; i >= 0; --i) {
        const auto pos = at[size_t(i)];
        // The anchor is taken before erasing, against the list with the later buffer items already
        // gone. Undo puts items back in reverse order, so each one meets exactly this predecessor
        // again.
        const qint32 anchor = pos == m_items.begin() ? -1 : std::prev(pos)->number;
        eraseItem(pos);
        m_undoSteps.append(TREE_UNDO{qint32(k), anchor, uSelect, rSelect, kind, m_buffer.at(i)});
    }
    return true;
}

// Refuses an item whose number is invalid or already listed. The ones inserted so far are then
// erased again and their undo records popped, so the list and the history stay as they were.
bool CTreeList::insertBufferAt(ItemList::iterator before, qint32 uSelect, qint32 rSelect)
{
    const qsizetype k = m_buffer.size();
    // Last to first, each before the one just inserted: buffer order.
    for (qsizetype i = k - 1; i >= 0; --i) {
        const TREE_ITEM &item = m_buffer.at(i);
        if (!isValidIndex(item.number) || m_where[size_t(item.number)] != m_items.end()) {
            // done counts the items inserted so far, which is k-1-i.
            for (qsizetype done = k - 1 - i; done > 0; --done)
                eraseItem(m_where[size_t(m_undoSteps.takeLast().item.number)]);
            return false;
        }
        before = insertItem(before, item);
        const qint32 anchor = before == m_items.begin() ? -1 : std::prev(before)->number;
        m_undoSteps.append(TREE_UNDO{qint32(k), anchor, uSelect, rSelect, TREE_UNDO::MoveInsert, item});
    }
    return true;
}

// Adds a body and buffers a level-tagged item with an empty label; the outline itself is not
// touched.
qint32 CTreeList::appendToBuffer(qint32 level, const QString &body)
{
    const qint32 n = addBody(body);
    m_buffer.append(TREE_ITEM{n, level, QString()});
    return n;
}

bool CTreeList::insertBufferBefore(qint32 target)
{
    // The target serves as both the undo and the redo selection; an unknown target gives end,
    // which appends.
    return insertBufferAt(mutableFind(target), target, target);
}

bool CTreeList::insertBufferAfter(qint32 selected, qint32 after)
{
    const auto pos = mutableFind(after);
    return insertBufferAt(pos == m_items.end() ? pos : std::next(pos), selected, selected);
}

TreeEditResult CTreeList::editAddAbove(qint32 s)
{
    if (!contains(s))
        return {};
    // The redo history is cleared only once the edit is sure to happen.
    m_redoSteps.clear();
    return {addAbove(s), {}};
}

TreeEditResult CTreeList::editAddBelow(qint32 s)
{
    if (!contains(s))
        return {};
    // The new sibling goes after s's whole subtree: for s at level 2 followed by two level-3
    // items, it lands after the second of them at level 2.
    const qint32 t = lastDescendant(s, shapeIfIrregular().get());
    m_redoSteps.clear();
    return {addAfter(s, t, getLevel(s)), {}};
}

TreeEditResult CTreeList::editAddChild(qint32 s)
{
    if (!contains(s))
        return {};
    const qint32 level = getLevel(s) + 1;
    if (level > MaxLevel) {
        return refusedTooDeep();
    }
    // Placed after s's last descendant, the new item follows all of s's existing descendants.
    const qint32 t = lastDescendant(s, shapeIfIrregular().get());
    m_redoSteps.clear();
    return {addAfter(s, t, level), {}};
}

// Cuts s's subtree and reinserts it before its previous sibling, which gives a MoveCut group
// followed by a MoveInsert group. The edit does nothing when there is no previous sibling.
TreeEditResult CTreeList::editMoveUp(qint32 s)
{
    const auto shape = shapeIfIrregular();
    const qint32 p = previousSibling(s, shape.get());
    if (p < 0)
        return {};
    collectSubtree(s, true, shape.get());
    m_redoSteps.clear();
    cutBuffer(s, s, TREE_UNDO::MoveCut);
    insertBufferBefore(p);
    clearBuffer();
    return {s, {}};
}

TreeEditResult CTreeList::editMoveDown(qint32 s)
{
    const auto shape = shapeIfIrregular();
    const qint32 q = nextSibling(s, shape.get());
    if (q < 0)
        return {};
    // t is a number, so it stays valid after the cut; s's subtree then lands after q's whole
    // subtree.
    const qint32 t = lastDescendant(q, shape.get());
    collectSubtree(s, true, shape.get());
    m_redoSteps.clear();
    cutBuffer(s, s, TREE_UNDO::MoveCut);
    insertBufferAfter(s, t);
    clearBuffer();
    return {s, {}};
}

TreeEditResult CTreeList::editRaiseLevel(qint32 s)
{
    const auto shape = shapeIfIrregular();
    if (parentOf(s, shape.get()) < 0)
        return {};
    // b is the end of the later siblings' subtrees, so the raised subtree does not adopt them. For
    // levels P1,s2,x3,t2,y3 the result is P1,t2,y3,s1,x2. With no later sibling, b is s's list
    // predecessor and the subtree stays in place, one level up.
    qint32 b = endOfLaterSiblings(s, shape.get());
    if (b < 0)
        b = getPrevNumber(s);
    collectSubtree(s, true, shape.get());
    m_redoSteps.clear();
    cutBuffer(s, s, TREE_UNDO::MoveCut);
    shiftBufferLevels(-1);
    insertBufferAfter(s, b);
    clearBuffer();
    return {s, {}};
}

TreeEditResult CTreeList::editLowerLevel(qint32 s)
{
    const auto shape = shapeIfIrregular();
    if (previousSibling(s, shape.get()) < 0)
        return {};
    // Reinserting after the list predecessor keeps the subtree in place, one level deeper. For
    // levels p1,c2,s1 this makes s a level-2 item after c, under p.
    const qint32 b = getPrevNumber(s);
    collectSubtree(s, true, shape.get());
    // The whole subtree is checked, since its deepest item is the one that would exceed MaxLevel.
    qint32 deepest = 0;
    for (const TREE_ITEM &item : std::as_const(m_buffer))
        deepest = qMax(deepest, item.level);
    if (deepest + 1 > MaxLevel) {
        clearBuffer();
        return refusedTooDeep();
    }
    m_redoSteps.clear();
    cutBuffer(s, s, TREE_UNDO::MoveCut);
    shiftBufferLevels(+1);
    insertBufferAfter(s, b);
    clearBuffer();
    return {s, {}};
}

TreeEditResult CTreeList::editDelete(qint32 s)
{
    const ItemPos pos = findItem(s);
    if (pos == m_items.end())
        return {};
    const auto shape = shapeIfIrregular();
    const qint32 next = nextSibling(s, shape.get());
    // The head is always the first top-level item.
    if (pos != m_items.begin() || next >= 0) {
        // After a redo the next sibling is selected, or else the parent, which is -1 for a
        // top-level item.
        const qint32 r = next >= 0 ? next : parentOf(s, shape.get());
        collectSubtree(s, true, shape.get());
        m_redoSteps.clear();
        cutBuffer(s, r, TREE_UNDO::Deleted);
        clearBuffer();
        return {-1, {}};
    }
    // The only top-level item stays; only what hangs under it goes.
    const qint32 c = firstChild(s, shape.get());
    if (c < 0)
        return {};
    collectSubtree(s, false, shape.get());
    m_redoSteps.clear();
    cutBuffer(s, c, TREE_UNDO::Deleted);
    clearBuffer();
    return {s, {}};
}

// Puts the buffer right after target, shifted so its first item sits one level below target. For
// target level 2 and buffer levels 1,1,2 the shift is 2, giving 3,3,4. Unknown targets and empty
// buffers are dropped.
TreeEditResult CTreeList::insertBranch(qint32 target)
{
    const auto pos = mutableFind(target);
    if (pos == m_items.end() || m_buffer.isEmpty()) {
        clearBuffer();
        return {};
    }
    // Checked before anything moves: a refused branch leaves no trace in the
    // outline or its history.
    const qint64 shift = qint64(pos->level) - m_buffer.constFirst().level + 1;
    for (const TREE_ITEM &item : std::as_const(m_buffer)) {
        if (item.level + shift > MaxLevel) {
            clearBuffer();
            return refusedTooDeep();
        }
    }
    m_redoSteps.clear();
    const qint32 k = qint32(m_buffer.size());
    const auto after = std::next(pos);
    // Each before the one inserted last, from the last: file order.
    auto before = after;
    for (qsizetype i = k - 1; i >= 0; --i) {
        TREE_ITEM item = m_buffer.at(i);
        // The floor of 1 matters only when the shift is negative, when buffered items shallower
        // than the first one could otherwise fall below level 1.
        item.level = qint32(qMax<qint64>(1, item.level + shift));
        before = insertItem(before, item);
        // Every record is anchored at target. Redo puts the records back last to first, each
        // directly after target, so the branch comes back in buffer order.
        m_undoSteps.append(TREE_UNDO{k, target, target, target, TREE_UNDO::Added, item});
    }
    clearBuffer();
    return {target, {}};
}
