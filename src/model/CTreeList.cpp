/*
 * Implements the store's lookups, its body and label access, and the bookkeeping of the outline
 * list. Every insertion into or removal from m_items goes through insertItem or eraseItem, which
 * keep m_where (number to list position) and m_irregular in step. An item whose label is null
 * shows its body's label line; a non-null label, even an empty one, is its own. A new number comes
 * from addBody first, which gives it an m_where slot marked absent before insertItem places it.
 */
#include "model/CTreeList.h"

#include "Messages.h"
#include "model/BodyText.h"
#include "model/HugePages.h"

QString CTreeList::tooDeepMessage()
{
    return Msg::text(Msg::TooDeep);
}

CTreeList::ItemPos CTreeList::findItem(qint32 number) const
{
    // A negative number, or one past the table, is treated as absent rather than indexed.
    if (number < 0 || size_t(number) >= m_where.size())
        return m_items.end();
    return m_where[size_t(number)];
}

CTreeList::ItemList::iterator CTreeList::mutableFind(qint32 number)
{
    if (number < 0 || size_t(number) >= m_where.size())
        return m_items.end();
    return m_where[size_t(number)];
}

qint32 CTreeList::getLevel(qint32 number) const
{
    const ItemPos pos = findItem(number);
    return pos == m_items.end() ? -1 : pos->level;
}

QString CTreeList::getBody(qint32 index) const
{
    return isValidIndex(index) ? m_bodies.at(index) : QString();
}

QString CTreeList::getBodyText(int withLabel, qint32 index) const
{
    const QString body = getBody(index);
    return withLabel ? body : bodyWithoutLabel(body);
}

QString CTreeList::getLabelOfBody(qint32 index) const
{
    return labelFromBody(getBody(index));
}

namespace {

// A label given apart from the body stays apart even when empty: a null
// one would stand for the body's label line.
QString keptApart(const QString &label)
{
    return label.isNull() ? QString(QLatin1StringView("")) : label;
}

} // namespace

bool CTreeList::setBody(qint32 index, const QString &text)
{
    if (!isValidIndex(index))
        return false;
    // A label taken from the body is the label it had until now.
    const auto pos = mutableFind(index);
    // Without this, replacing the body would also change the label shown, since a null label
    // follows the body's first line.
    if (pos != m_items.end() && pos->label.isNull())
        pos->label = keptApart(labelFromBody(m_bodies.at(index)));
    m_bodies[index] = text;
    return true;
}

void CTreeList::setLabel(qint32 number, const QString &label)
{
    const auto pos = mutableFind(number);
    if (pos != m_items.end())
        pos->label = keptApart(label);
}

QString CTreeList::labelOf(const TREE_ITEM &item) const
{
    // An item's own label wins; a null label with a number outside the table stays null.
    if (!item.label.isNull() || !isValidIndex(item.number))
        return item.label;
    return labelFromBody(m_bodies.at(item.number));
}

QString CTreeList::labelOf(qint32 number) const
{
    const ItemPos pos = findItem(number);
    return pos == m_items.end() ? QString() : labelOf(*pos);
}

qint32 CTreeList::addBody(QString body)
{
    const qint32 n = qint32(m_bodies.size());
    m_bodies.append(std::move(body));
    // Marks the new number as not yet in the outline, which insertItem asserts.
    m_where.push_back(m_items.end());
    return n;
}

namespace {

// Whether an item at `level` cannot hang where it stands after an item at
// `previous` (0 before the head).
qsizetype breaksLevels(qint32 previous, qint32 level)
{
    // Example: after level 2, levels 1 to 3 give 0; level 4 gives 1, and so does level 0.
    return (level < 1 || level > previous + 1) ? 1 : 0;
}

} // namespace

CTreeList::ItemList::iterator CTreeList::insertItem(ItemList::iterator before, TREE_ITEM item)
{
    Q_ASSERT(item.number >= 0 && size_t(item.number) < m_where.size());
    Q_ASSERT(m_where[size_t(item.number)] == m_items.end());
    const qint32 previous = before == m_items.begin() ? 0 : std::prev(before)->level;
    // The item at `before` gets the new item as its predecessor, so its count is recomputed.
    // Example: levels 1,2, inserting 3 before the 2: previous=1, the 2 stays 0, the 3 adds 1.
    if (before != m_items.end())
        m_irregular += breaksLevels(item.level, before->level) - breaksLevels(previous, before->level);
    m_irregular += breaksLevels(previous, item.level);
    const qint32 number = item.number;
    const auto pos = m_items.insert(before, std::move(item));
    m_where[size_t(number)] = pos;
    return pos;
}

CTreeList::ItemList::iterator CTreeList::eraseItem(ItemList::iterator pos)
{
    const qint32 previous = pos == m_items.begin() ? 0 : std::prev(pos)->level;
    const auto next = std::next(pos);
    // The item after `pos` now follows `previous`, so its count is recomputed before pos's own is
    // taken off.
    if (next != m_items.end())
        m_irregular += breaksLevels(previous, next->level) - breaksLevels(pos->level, next->level);
    m_irregular -= breaksLevels(previous, pos->level);
    // Done while `pos` is still valid; erase invalidates it.
    m_where[size_t(pos->number)] = m_items.end();
    return m_items.erase(pos);
}

qint32 CTreeList::appendItem(qint32 level, QString body, Notices *notices)
{
    // Checked before addBody so that a refused append uses up no number.
    if (level > MaxLevel) {
        if (notices)
            notices->add(tooDeepMessage());
        return -1;
    }
    const qint32 n = addBody(std::move(body));
    // A null label makes the item follow its body's label line.
    insertItem(m_items.end(), TREE_ITEM{n, qMax(level, 1), QString()});
    return n;
}

void CTreeList::reserve(qint32 count)
{
    if (count <= 0)
        return;
    // Reserves for all three containers; the not-yet-filled tail of bodies and of m_where is then
    // handed to prepareForFill.
    const qsizetype total = m_bodies.size() + count;
    m_bodies.reserve(total);
    m_where.reserve(size_t(total));
    m_pool.reserve(size_t(count));
    // Filled from here on, one entry per item.
    prepareForFill(m_bodies.data() + m_bodies.size(), size_t(count) * sizeof(QString));
    prepareForFill(m_where.data() + m_where.size(), size_t(count) * sizeof(ItemPos));
}

qint32 CTreeList::insertFirstItem(const QString &body)
{
    const qint32 n = addBody(body);
    // Unlike appendItem, the label is copied from the body now, so later body changes do not alter
    // it.
    insertItem(m_items.begin(), TREE_ITEM{n, 1, labelFromBody(body)});
    return n;
}

void CTreeList::clear()
{
    m_bodies.clear();
    m_items.clear();
    // Released only after m_items is cleared, since its nodes come from the pool. With m_bodies
    // empty, numbering starts again at 0.
    m_pool.release();
    m_buffer.clear();
    m_undoSteps.clear();
    m_redoSteps.clear();
    m_where.clear();
    m_irregular = 0;
}
