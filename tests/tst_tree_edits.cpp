/*
 * Exercises the tree edits of CTreeList on small outlines written as compact strings, and on
 * random outlines drawn from seeded generators. build turns a string such as "A1 B2" into appended
 * items, show and showRecords print the outline and the undo records back as strings, and runEdit
 * dispatches an edit by its name, so each data row can state the input, the edit and the expected
 * text. ReferenceTree rebuilds parents and children from the levels alone, as an independent check
 * on the store's own queries. Most tests then undo and redo, and compare the outline with the one
 * before and after the edit, along with the buffer and both histories.
 */
#include "OutlineText.h"
#include "Messages.h"
#include "model/CTreeList.h"

#include <QRandomGenerator>
#include <QTest>

#include <functional>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// "A1 B2 C2 D1": one item per word, label then level, numbered from 0.
void build(CTreeList &store, const QString &outline)
{
    // SkipEmptyParts lets doubled spaces in an outline string pass, and every remaining word
    // becomes one item.
    for (const QString &word : outline.split(u' ', Qt::SkipEmptyParts)) {
        // The label is the run of non-digit characters before the first digit: for "B2" the scan
        // stops at 1, so the label is "B" and the level is 2.
        qsizetype digits = 0;
        while (digits < word.size() && !word.at(digits).isDigit())
            ++digits;
        // A word with no digits gives level 0, since toInt on an empty string returns 0. The body
        // is the label followed by CR LF, the line ending the stored bodies use throughout these
        // tests.
        store.appendItem(word.mid(digits).toInt(), word.left(digits) + u"\r\n"_s);
    }
}

QString showItem(const CTreeList &store, const TREE_ITEM &item)
{
    // "4:0004/2": a slash only where the label itself ends in a digit.
    const QString label = store.labelOf(item);
    // The slash keeps a label that ends in a digit apart from the level: item 4 labelled "0004" at
    // level 2 prints "4:0004/2", while item 2 labelled "C" prints "2:C2".
    const bool digitLabel = !label.isEmpty() && label.back().isDigit();
    return u"%1:%2%3%4"_s.arg(item.number).arg(label, digitLabel ? u"/"_s : QString()).arg(item.level);
}

// "0:A1 1:B2 ...": the whole outline in list order.
QString show(const CTreeList &store)
{
    QStringList words;
    // Items are printed in the store's list order, not in tree pre-order, so a test sees exactly
    // where an edit placed each item.
    for (const TREE_ITEM &item : store.items())
        words << showItem(store, item);
    return words.join(u' ');
}

// "K12 n1 a1 u2 r2 2:C2, ...": every field of every record.
QString showRecords(const CTreeList &store, const QList<TREE_UNDO> &records)
{
    QStringList parts;
    // The fields follow a fixed order: kind, count, anchor, undo selection, redo selection, then
    // the recorded item with the label held in the record itself.
    for (const TREE_UNDO &r : records)
        parts << u"K%1 n%2 a%3 u%4 r%5 %6"_s.arg(r.kind).arg(r.n).arg(r.anchor).arg(r.uSelect).arg(r.rSelect).arg(showItem(store, r.item));
    return parts.join(u", "_s);
}

QString showResult(const std::optional<qint32> &result)
{
    // An edit that changed nothing has no selection and prints "nothing"; a selection of -1, as
    // after a delete, prints as the number.
    return result ? QString::number(*result) : u"nothing"_s;
}

TreeEditResult runEdit(CTreeList &store, const QString &edit, qint32 s)
{
    // Built once, on the first call, and maps each edit name used in the data rows to the
    // CTreeList member that takes the selected item's number.
    static const std::map<QString, TreeEditResult (CTreeList::*)(qint32)> edits = {
        {u"addAbove"_s, &CTreeList::editAddAbove},     {u"addBelow"_s, &CTreeList::editAddBelow},
        {u"addChild"_s, &CTreeList::editAddChild},     {u"moveUp"_s, &CTreeList::editMoveUp},
        {u"moveDown"_s, &CTreeList::editMoveDown},     {u"raise"_s, &CTreeList::editRaiseLevel},
        {u"lower"_s, &CTreeList::editLowerLevel},      {u"delete"_s, &CTreeList::editDelete},
    };
    const auto found = edits.find(edit);
    Q_ASSERT(found != edits.end());
    return (store.*(found->second))(s);
}

// The tree exactly as the pane builds it (each item under the last item
// seen one level up), as an independent reference for the relations.
struct ReferenceTree
{
    // The list in store order; every other member refers to items by their index in this list, not
    // by their item number.
    QList<TREE_ITEM> items;
    // Maps an item number to its index in items.
    std::map<qint32, qint32> indexOf;
    QList<qint32> parent;
    QList<QList<qint32>> children;
    QList<qint32> topLevel;

    explicit ReferenceTree(const CTreeList &store)
    {
        std::map<qint32, qint32> lastAt;
        for (const TREE_ITEM &item : store.items()) {
            const qint32 i = qint32(items.size());
            items << item;
            indexOf[item.number] = i;
            const auto up = lastAt.find(item.level - 1);
            // The parent is the last item seen one level up; an item at level 1, or one with no
            // earlier item at the level above, is top-level. In "A1 B2 C3 D1 E3", E's parent is B,
            // because D at level 1 never replaces the entry for level 2; in "A2 B1", A is
            // top-level.
            const qint32 p = item.level > 1 && up != lastAt.end() ? up->second : -1;
            parent << p;
            children << QList<qint32>();
            (p < 0 ? topLevel : children[p]) << i;
            // This is recorded after the parent lookup, so an item never becomes its own parent,
            // and a later item at the same level takes over as the parent candidate.
            lastAt[item.level] = i;
        }
    }
    // Converts an index to an item number and passes -1 (no item) through unchanged.
    qint32 num(qint32 i) const { return i < 0 ? -1 : items.at(i).number; }
    const QList<qint32> &siblings(qint32 i) const
    {
        // Siblings are the parent's children, or the top-level list for an item without a parent.
        return parent.at(i) < 0 ? topLevel : children.at(parent.at(i));
    }
    // Collects the item and all its descendants, each parent before its children. In "P1 Q2 R3 S2
    // T4", starting from P this gives P Q R T S, which differs from list order because T hangs
    // under R.
    void preOrder(qint32 i, QList<qint32> &out) const
    {
        out << items.at(i).number;
        for (qint32 c : children.at(i))
            preOrder(c, out);
    }
};

bool regularByHand(const CTreeList &store)
{
    qint32 previous = 0;
    for (const TREE_ITEM &item : store.items()) {
        // The first item must be at level 1, since previous starts at 0. Each later level may rise
        // by at most one but may fall by any amount: "A1 B2 C2 D1" passes, "A1 C3" fails.
        if (item.level < 1 || item.level > previous + 1)
            return false;
        previous = item.level;
    }
    return true;
}

// Levels 1..6 either rising by at most one (regular) or anywhere.
void randomOutline(CTreeList &store, QRandomGenerator &rng, int count, bool regular)
{
    qint32 level = 1;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            level = regular ? qint32(rng.bounded(1, qMin(level + 1, 6) + 1)) : qint32(rng.bounded(1, 7));
        // Labels L0, L1, ... follow the order of appending.
        store.appendItem(level, u"L%1\r\n"_s.arg(i));
    }
}

} // namespace

// Each slot is one Qt Test function; a slot with a _data companion runs once for each row added
// there.
class TestTreeEdits : public QObject
{
    Q_OBJECT

private slots:
    // Each edit on a small outline: the whole outline, the result, every
    // record, then undo back to the start and redo to the result again.
    void editUndoRedo_data()
    {
        // Each row gives the starting outline, the edit's name, the label of the selected item,
        // the outline after the edit, the printed result, the printed undo records, and the
        // selections expected from one undo and one redo.
        QTest::addColumn<QString>("outline");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("records");
        QTest::addColumn<int>("undoSelect");
        QTest::addColumn<int>("redoSelect");

        // unchanged is the printed form of abcd, used by rows where the edit must refuse.
        const QString abcd = u"A1 B2 C2 D1"_s;
        const QString unchanged = u"0:A1 1:B2 2:C2 3:D1"_s;
        // A new item takes the next free number and a label made of that number padded to four
        // digits. Add above puts it at C's level just before C; the record anchors on B (1), undo
        // selects C (2) and redo selects the new item (4).
        QTest::newRow("add above C") << abcd << u"addAbove"_s << u"C"_s
            << u"0:A1 1:B2 4:0004/2 2:C2 3:D1"_s << u"4"_s << u"K1 n1 a1 u2 r4 4:0004/2"_s << 2 << 4;
        QTest::newRow("add above the head") << abcd << u"addAbove"_s << u"A"_s
            << u"4:0004/1 0:A1 1:B2 2:C2 3:D1"_s << u"4"_s << u"K1 n1 a-1 u0 r4 4:0004/1"_s << 0 << 4;
        // Add below skips A's subtree B and C, so the new level-1 item lands between C and D, and
        // the anchor is C (2).
        QTest::newRow("add below A goes past its subtree") << abcd << u"addBelow"_s << u"A"_s
            << u"0:A1 1:B2 2:C2 4:0004/1 3:D1"_s << u"4"_s << u"K1 n1 a2 u0 r4 4:0004/1"_s << 0 << 4;
        QTest::newRow("add child A is its last child") << abcd << u"addChild"_s << u"A"_s
            << u"0:A1 1:B2 2:C2 4:0004/2 3:D1"_s << u"4"_s << u"K1 n1 a2 u0 r4 4:0004/2"_s << 0 << 4;
        QTest::newRow("add child of a leaf at the tail") << abcd << u"addChild"_s << u"D"_s
            << u"0:A1 1:B2 2:C2 3:D1 4:0004/2"_s << u"4"_s << u"K1 n1 a3 u3 r4 4:0004/2"_s << 3 << 4;
        QTest::newRow("add above A in A B") << u"A1 B1"_s << u"addAbove"_s << u"A"_s
            << u"2:0002/1 0:A1 1:B1"_s << u"2"_s << u"K1 n1 a-1 u0 r2 2:0002/1"_s << 0 << 2;

        // A move is recorded as two groups, kind 12 and then kind 11: here C comes out from after
        // B (anchor 1) and goes back in after A (anchor 0).
        QTest::newRow("move up C") << abcd << u"moveUp"_s << u"C"_s
            << u"0:A1 2:C2 1:B2 3:D1"_s << u"2"_s << u"K12 n1 a1 u2 r2 2:C2, K11 n1 a0 u1 r1 2:C2"_s << 2 << 1;
        // A first child has no previous sibling, so the edit gives no selection, leaves no record
        // and prints an empty records string.
        QTest::newRow("move up first child") << abcd << u"moveUp"_s << u"B"_s
            << unchanged << u"nothing"_s << QString() << 0 << 0;
        // D's previous sibling is A, so D moves in front of A and its whole subtree; anchor -1
        // stands for the head of the list.
        QTest::newRow("move up D past A's subtree") << abcd << u"moveUp"_s << u"D"_s
            << u"3:D1 0:A1 1:B2 2:C2"_s << u"3"_s << u"K12 n1 a2 u3 r3 3:D1, K11 n1 a-1 u0 r0 3:D1"_s << 3 << 0;
        QTest::newRow("move up B in A B") << u"A1 B1"_s << u"moveUp"_s << u"B"_s
            << u"1:B1 0:A1"_s << u"1"_s << u"K12 n1 a0 u1 r1 1:B1, K11 n1 a-1 u0 r0 1:B1"_s << 1 << 0;
        // Every item of the moved subtree gets a record in each group, and n counts the subtree
        // (3).
        QTest::newRow("move up a subtree") << u"A1 B2 C1 D2 E3"_s << u"moveUp"_s << u"C"_s
            << u"2:C1 3:D2 4:E3 0:A1 1:B2"_s << u"2"_s
            << u"K12 n3 a3 u2 r2 4:E3, K12 n3 a2 u2 r2 3:D2, K12 n3 a1 u2 r2 2:C1, "
               u"K11 n3 a-1 u0 r0 4:E3, K11 n3 a-1 u0 r0 3:D2, K11 n3 a-1 u0 r0 2:C1"_s << 2 << 0;
        // Moving down swaps A with its next sibling D, so A's three-item subtree goes after D and
        // the result selects A (0).
        QTest::newRow("move down A with its subtree") << abcd << u"moveDown"_s << u"A"_s
            << u"3:D1 0:A1 1:B2 2:C2"_s << u"0"_s
            << u"K12 n3 a1 u0 r0 2:C2, K12 n3 a0 u0 r0 1:B2, K12 n3 a-1 u0 r0 0:A1, "
               u"K11 n3 a3 u0 r0 2:C2, K11 n3 a3 u0 r0 1:B2, K11 n3 a3 u0 r0 0:A1"_s << 0 << 0;
        QTest::newRow("move down last child") << abcd << u"moveDown"_s << u"C"_s
            << unchanged << u"nothing"_s << QString() << 0 << 0;
        QTest::newRow("move down last top-level") << abcd << u"moveDown"_s << u"D"_s
            << unchanged << u"nothing"_s << QString() << 0 << 0;

        // Raised to level 1, B moves after the rest of its parent's subtree, so C stays under A
        // instead of becoming B's child.
        QTest::newRow("raise B: C stays under A") << abcd << u"raise"_s << u"B"_s
            << u"0:A1 2:C2 1:B1 3:D1"_s << u"1"_s << u"K12 n1 a0 u1 r1 1:B2, K11 n1 a2 u1 r1 1:B1"_s << 1 << 1;
        QTest::newRow("raise past a later sibling's subtree") << u"A1 B2 C2 E3 D1"_s << u"raise"_s << u"B"_s
            << u"0:A1 2:C2 3:E3 1:B1 4:D1"_s << u"1"_s << u"K12 n1 a0 u1 r1 1:B2, K11 n1 a3 u1 r1 1:B1"_s << 1 << 1;
        // C is B's last child, so raising it needs no move: both records anchor on B (1) and only
        // the level changes.
        QTest::newRow("raise last child in place") << u"A1 B2 C3 D2"_s << u"raise"_s << u"C"_s
            << u"0:A1 1:B2 2:C2 3:D2"_s << u"2"_s << u"K12 n1 a1 u2 r2 2:C3, K11 n1 a1 u2 r2 2:C2"_s << 2 << 2;
        QTest::newRow("raise top-level A") << abcd << u"raise"_s << u"A"_s << unchanged << u"nothing"_s << QString() << 0 << 0;
        QTest::newRow("raise top-level D") << abcd << u"raise"_s << u"D"_s << unchanged << u"nothing"_s << QString() << 0 << 0;

        // Lowering needs a previous sibling to become the new parent, and neither A nor B has one.
        QTest::newRow("lower A") << abcd << u"lower"_s << u"A"_s << unchanged << u"nothing"_s << QString() << 0 << 0;
        QTest::newRow("lower first child B") << abcd << u"lower"_s << u"B"_s << unchanged << u"nothing"_s << QString() << 0 << 0;
        QTest::newRow("lower C under B") << abcd << u"lower"_s << u"C"_s
            << u"0:A1 1:B2 2:C3 3:D1"_s << u"2"_s << u"K12 n1 a1 u2 r2 2:C2, K11 n1 a1 u2 r2 2:C3"_s << 2 << 2;
        QTest::newRow("lower D under A") << abcd << u"lower"_s << u"D"_s
            << u"0:A1 1:B2 2:C2 3:D2"_s << u"3"_s << u"K12 n1 a2 u3 r3 3:D1, K11 n1 a2 u3 r3 3:D2"_s << 3 << 3;
        // Lowering moves the whole subtree down one level, B from 1 to 2 and C from 2 to 3, with
        // one record per item in each group.
        QTest::newRow("lower a subtree") << u"A1 B1 C2"_s << u"lower"_s << u"B"_s
            << u"0:A1 1:B2 2:C3"_s << u"1"_s
            << u"K12 n2 a1 u1 r1 2:C2, K12 n2 a0 u1 r1 1:B1, K11 n2 a0 u1 r1 2:C3, K11 n2 a0 u1 r1 1:B2"_s << 1 << 1;

        // A delete returns -1 as its result; undo selects C again, while redo selects the parent A
        // (0).
        QTest::newRow("delete C selects parent on redo") << abcd << u"delete"_s << u"C"_s
            << u"0:A1 1:B2 3:D1"_s << u"-1"_s << u"K2 n1 a1 u2 r0 2:C2"_s << 2 << 0;
        // D has no parent, and the redo selection is -1.
        QTest::newRow("delete last top-level D") << abcd << u"delete"_s << u"D"_s
            << u"0:A1 1:B2 2:C2"_s << u"-1"_s << u"K2 n1 a2 u3 r-1 3:D1"_s << 3 << -1;
        // Deleting A removes its subtree with it, and redo selects D (3).
        QTest::newRow("delete A with subtree") << abcd << u"delete"_s << u"A"_s
            << u"3:D1"_s << u"-1"_s << u"K2 n3 a1 u0 r3 2:C2, K2 n3 a0 u0 r3 1:B2, K2 n3 a-1 u0 r3 0:A1"_s << 0 << 3;
        QTest::newRow("delete A in A B D") << u"A1 B2 D1"_s << u"delete"_s << u"A"_s
            << u"2:D1"_s << u"-1"_s << u"K2 n2 a0 u0 r2 1:B2, K2 n2 a-1 u0 r2 0:A1"_s << 0 << 2;
        // A is the only top-level item, so the delete removes only its descendants and keeps A,
        // which is also the result.
        QTest::newRow("delete keeps the only top-level item") << u"A1 B2 C3 D2"_s << u"delete"_s << u"A"_s
            << u"0:A1"_s << u"0"_s << u"K2 n3 a2 u0 r1 3:D2, K2 n3 a1 u0 r1 2:C3, K2 n3 a0 u0 r1 1:B2"_s << 0 << 1;
        // The only item cannot be deleted, so nothing happens.
        QTest::newRow("delete the only item") << u"A1"_s << u"delete"_s << u"A"_s
            << u"0:A1"_s << u"nothing"_s << QString() << 0 << 0;

        // Levels that jump: relations follow the tree the pane shows, where E
        // hangs under B although D stands between them.
        const QString jumpy = u"A1 B2 C3 D1 E3"_s;
        // In the reference tree E hangs under B, so deleting B removes C and E but leaves D, which
        // stands between them in the list.
        QTest::newRow("jumpy: delete B takes E along") << jumpy << u"delete"_s << u"B"_s
            << u"0:A1 3:D1"_s << u"-1"_s << u"K2 n3 a3 u1 r0 4:E3, K2 n3 a1 u1 r0 2:C3, K2 n3 a0 u1 r0 1:B2"_s << 1 << 0;
        QTest::newRow("jumpy: move down A gathers its subtree") << jumpy << u"moveDown"_s << u"A"_s
            << u"3:D1 0:A1 1:B2 2:C3 4:E3"_s << u"0"_s
            << u"K12 n4 a3 u0 r0 4:E3, K12 n4 a1 u0 r0 2:C3, K12 n4 a0 u0 r0 1:B2, K12 n4 a-1 u0 r0 0:A1, "
               u"K11 n4 a3 u0 r0 4:E3, K11 n4 a3 u0 r0 2:C3, K11 n4 a3 u0 r0 1:B2, K11 n4 a3 u0 r0 0:A1"_s << 0 << 0;
        // Moving P takes its subtree in pre-order, Q R T S, so T now stands before S in the list,
        // and both groups list the items in reverse pre-order.
        QTest::newRow("jumpy: pre-order differs from list order") << u"P1 Q2 R3 S2 T4 U1"_s << u"moveDown"_s << u"P"_s
            << u"5:U1 0:P1 1:Q2 2:R3 4:T4 3:S2"_s << u"0"_s
            << u"K12 n5 a2 u0 r0 3:S2, K12 n5 a2 u0 r0 4:T4, K12 n5 a1 u0 r0 2:R3, K12 n5 a0 u0 r0 1:Q2, K12 n5 a-1 u0 r0 0:P1, "
               u"K11 n5 a5 u0 r0 3:S2, K11 n5 a5 u0 r0 4:T4, K11 n5 a5 u0 r0 2:R3, K11 n5 a5 u0 r0 1:Q2, K11 n5 a5 u0 r0 0:P1"_s << 0 << 0;
        // A at level 2 with no level-1 item before it is top-level, so it counts as B's previous
        // sibling and B can move above it.
        QTest::newRow("first item at level 2 is top-level") << u"A2 B1"_s << u"moveUp"_s << u"B"_s
            << u"1:B1 0:A2"_s << u"1"_s << u"K12 n1 a0 u1 r1 1:B1, K11 n1 a-1 u0 r0 1:B1"_s << 1 << 0;
        // A is top-level, so there is no level to raise it to, even though its level is 2.
        QTest::newRow("top-level at level 2 has no parent") << u"A2 B1"_s << u"raise"_s << u"A"_s
            << u"0:A2 1:B1"_s << u"nothing"_s << QString() << 0 << 0;
    }
    void editUndoRedo()
    {
        QFETCH(QString, outline);
        QFETCH(QString, edit);
        QFETCH(QString, selected);
        QFETCH(QString, after);
        QFETCH(QString, result);
        QFETCH(QString, records);
        QFETCH(int, undoSelect);
        QFETCH(int, redoSelect);

        CTreeList store;
        build(store, outline);
        const QString before = show(store);
        // The selected item is found by its label, and the row fails if the lookup gives a
        // negative number.
        const qint32 s = numberOf(store, selected);
        QVERIFY(s >= 0);

        // After the edit the test checks the result, the outline and the records; the shared
        // buffer and the redo history must be empty, and there must be no notices.
        const TreeEditResult done = runEdit(store, edit, s);
        QCOMPARE(showResult(done.select), result);
        QCOMPARE(show(store), after);
        QCOMPARE(showRecords(store, store.undoSteps()), records);
        QVERIFY(store.buffer().isEmpty());
        QVERIFY(store.redoSteps().isEmpty());
        QVERIFY(done.notices.isEmpty());
        // A refused edit leaves nothing to undo.
        if (result == u"nothing"_s) {
            QVERIFY(!store.undoTree());
            return;
        }
        // Kept so that it can be compared with the records the redo builds again.
        const QList<TREE_UNDO> recorded = store.undoSteps();

        // One undo must reverse the whole edit, every group of it, and return the undo selection;
        // all records move to the redo history, and a second undo finds nothing left.
        QCOMPARE(store.undoTree(), std::optional<qint32>(undoSelect));
        QCOMPARE(show(store), before);
        QVERIFY(store.undoSteps().isEmpty());
        QCOMPARE(store.redoSteps().size(), recorded.size());
        QVERIFY(!store.undoTree());

        // One redo replays the edit and rebuilds exactly the records the edit itself made.
        QCOMPARE(store.redoTree(), std::optional<qint32>(redoSelect));
        QCOMPARE(show(store), after);
        QCOMPARE(store.undoSteps(), recorded);
        QVERIFY(store.redoSteps().isEmpty());
        QVERIFY(!store.redoTree());
    }

    // Two steps in a row undo one at a time, each back to its own outline,
    // and a move's two groups count as one step.
    void stepsUndoOneAtATime()
    {
        CTreeList store;
        build(store, u"A1 B2 C2 D1"_s);
        // Moving A down puts D first; adding a child to D (3) then places item 4 right after D.
        QCOMPARE(store.editMoveDown(0).select, std::optional<qint32>(0));
        QCOMPARE(store.editAddChild(3).select, std::optional<qint32>(4));
        QCOMPARE(show(store), u"3:D1 4:0004/2 0:A1 1:B2 2:C2"_s);
        // Undoing the add returns its undo selection, D; the next undo reverses both groups of the
        // move at once and returns A.
        QCOMPARE(store.undoTree(), std::optional<qint32>(3));
        QCOMPARE(show(store), u"3:D1 0:A1 1:B2 2:C2"_s);
        QCOMPARE(store.undoTree(), std::optional<qint32>(0));
        QCOMPARE(show(store), u"0:A1 1:B2 2:C2 3:D1"_s);
        QCOMPARE(store.redoTree(), std::optional<qint32>(0));
        QCOMPARE(show(store), u"3:D1 0:A1 1:B2 2:C2"_s);
        // Only the add step is left to redo.
        QCOMPARE(store.redoSteps().size(), 1);
        QCOMPARE(store.redoTree(), std::optional<qint32>(4));
        QCOMPARE(show(store), u"3:D1 4:0004/2 0:A1 1:B2 2:C2"_s);
    }

    void newStepEmptiesRedoButNoOpKeepsIt()
    {
        CTreeList store;
        build(store, u"A1 B2 C2 D1"_s);
        QVERIFY(!store.undoTree() && !store.redoTree());
        // Deleting C and undoing the delete leaves one redo step.
        QVERIFY(store.editDelete(2));
        QVERIFY(store.undoTree());
        QCOMPARE(store.redoSteps().size(), 1);
        // Does nothing: B has no previous sibling, the redo step stays.
        QVERIFY(!store.editMoveUp(1));
        QCOMPARE(store.redoSteps().size(), 1);
        // An edit that changes the outline clears the redo history.
        QVERIFY(store.editDelete(2));
        QVERIFY(store.redoSteps().isEmpty());
        QVERIFY(!store.redoTree());
        QCOMPARE(show(store), u"0:A1 1:B2 3:D1"_s);
    }

    void newNumbersAfterDelete()
    {
        CTreeList store;
        build(store, u"A1 B2 C2 D1"_s);
        QVERIFY(store.editDelete(3));
        // The new item takes number 4, not the freed 3, and D's body stays stored: there are still
        // five bodies, and body 3 can still be read.
        QCOMPARE(store.editAddBelow(0).select, std::optional<qint32>(4));
        QCOMPARE(store.getBody(4), u"0004\r\n"_s);
        QCOMPARE(store.bodies().size(), 5);
        QCOMPARE(store.getBody(3), u"D\r\n"_s);
    }

    void fiveDigitNumberLabel()
    {
        CTreeList store;
        // 10000 items take numbers 0..9999, so the next item is number 10000, one digit wider than
        // the four-digit padding.
        for (int i = 0; i < 10000; ++i)
            store.appendItem(1, u"x\r\n"_s);
        QCOMPARE(store.editAddAbove(9999).select, std::optional<qint32>(10000));
        QCOMPARE(store.getBody(10000), u"10000\r\n"_s);
        QCOMPARE(store.labelOf(10000), u"10000"_s);
        // Added above the last item, the new item ends up second to last.
        QCOMPARE(std::prev(store.items().end(), 2)->number, 10000);
    }

    // Add child and lower level never make a level above 251: the depth
    // message, nothing changed, the redo history kept.
    void depthLimit_data()
    {
        QTest::addColumn<QString>("tail");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("refused");
        // Each tail follows a chain of levels 1..249.
        QTest::newRow("add child at 250") << u"X250"_s << u"addChild"_s << u"X"_s << false;
        // Y is already at 251, so its child would be at 252.
        QTest::newRow("add child at 251") << u"X250 Y251"_s << u"addChild"_s << u"Y"_s << true;
        QTest::newRow("lower to 251") << u"X250 Y250"_s << u"lower"_s << u"Y"_s << false;
        QTest::newRow("lower a leaf at 251") << u"X250 Y251 Z251"_s << u"lower"_s << u"Z"_s << true;
        // Lowering Y would put it at 251 under X and push its child Z to 252, so the whole edit is
        // refused.
        QTest::newRow("lower pushes a descendant past 251") << u"X250 Y250 Z251"_s << u"lower"_s << u"Y"_s << true;
        // There is no chain here: Y at 251 comes after X1, and with no item at level 250 it is
        // top-level; lowering it under X would give 252.
        QTest::newRow("jumpy: top-level at 251 lowered") << u"X1 Y251"_s << u"lower"_s << u"Y"_s << true;
    }
    void depthLimit()
    {
        QFETCH(QString, tail);
        QFETCH(QString, edit);
        QFETCH(QString, selected);
        QFETCH(bool, refused);

        CTreeList store;
        // Tails that start with X1 skip the chain.
        if (!tail.startsWith(u"X1 "_s)) {
            for (int level = 1; level < 250; ++level)
                store.appendItem(level, u"c\r\n"_s);
        }
        build(store, tail);
        // A redo step to keep.
        QVERIFY(store.editAddAbove(0));
        QVERIFY(store.undoTree());
        const QString before = show(store);
        const QList<TREE_UNDO> redo = store.redoSteps();

        // The selected item is looked up after the add and the undo, in the outline as it stands
        // now.
        const auto result = runEdit(store, edit, numberOf(store, selected));
        if (refused) {
            // A refusal gives a false result that carries only the depth message, and leaves the
            // outline, both histories and the buffer as they were.
            QVERIFY(!result);
            QCOMPARE(result.notices.texts(), QStringList{QString::fromUtf16(Msg::TooDeep)});
            QCOMPARE(show(store), before);
            QVERIFY(store.undoSteps().isEmpty());
            QCOMPARE(store.redoSteps(), redo);
            QVERIFY(store.buffer().isEmpty());
        } else {
            QVERIFY(result);
            QVERIFY(result.notices.isEmpty());
            // Each accepted row puts exactly one item at level 251, so the deepest level must
            // equal MaxLevel.
            qint32 deepest = 0;
            for (const TREE_ITEM &item : store.items())
                deepest = qMax(deepest, item.level);
            QCOMPARE(deepest, CTreeList::MaxLevel);
        }
    }

    // The relations, the subtree and the regularity flag agree with the tree
    // the pane builds, on regular and on jumpy outlines.
    void relationsMatchTheTree_data()
    {
        QTest::addColumn<bool>("regular");
        QTest::addColumn<quint32>("seed");
        // Three seeds each for regular and jumpy outlines; fixed seeds make every run draw the
        // same outlines.
        for (quint32 seed : {1u, 2u, 3u}) {
            QTest::addRow("regular %u", seed) << true << seed;
            QTest::addRow("jumpy %u", seed) << false << seed;
        }
    }
    void relationsMatchTheTree()
    {
        QFETCH(bool, regular);
        QFETCH(quint32, seed);
        QRandomGenerator rng(seed);
        CTreeList store;
        randomOutline(store, rng, 60, regular);
        // The stored flag must agree with the check by hand and with how the outline was drawn, so
        // every jumpy seed must really produce a jump.
        QCOMPARE(store.levelsAreRegular(), regularByHand(store));
        QCOMPARE(store.levelsAreRegular(), regular);

        const ReferenceTree tree(store);
        // Each item's parent, neighbours, first child and last descendant are checked against the
        // reference tree, with -1 meaning no such item.
        for (qint32 i = 0; i < tree.items.size(); ++i) {
            const qint32 n = tree.items.at(i).number;
            const QList<qint32> &sibs = tree.siblings(i);
            const qsizetype at = sibs.indexOf(i);
            QCOMPARE(store.parentOf(n), tree.num(tree.parent.at(i)));
            QCOMPARE(store.previousSibling(n), at > 0 ? tree.num(sibs.at(at - 1)) : -1);
            QCOMPARE(store.nextSibling(n), at + 1 < sibs.size() ? tree.num(sibs.at(at + 1)) : -1);
            QCOMPARE(store.firstChild(n), tree.children.at(i).isEmpty() ? -1 : tree.num(tree.children.at(i).first()));
            QList<qint32> subtree;
            tree.preOrder(i, subtree);
            // The last descendant is the last number in pre-order, which is the item itself for a
            // leaf.
            QCOMPARE(store.lastDescendant(n), subtree.last());
            // With true, the buffer holds the item's subtree in pre-order, item first; with false
            // it holds one item fewer. Each call is compared on its own, so every call must start
            // from an empty buffer.
            store.collectSubtree(n, true);
            QList<qint32> collected;
            for (const TREE_ITEM &item : store.buffer())
                collected << item.number;
            QCOMPARE(collected, subtree);
            store.collectSubtree(n, false);
            QCOMPARE(store.buffer().size(), subtree.size() - 1);
        }
        // Leaves the store's buffer empty after the last collection.
        store.clearBuffer();
    }

    // Random edits, then every undo gives back the outline before the step
    // and every redo the one after it, numbers, levels and order alike.
    void randomEditsUndoRedo_data()
    {
        QTest::addColumn<bool>("regular");
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : {11u, 12u, 13u, 14u, 15u}) {
            QTest::addRow("regular %u", seed) << true << seed;
            QTest::addRow("jumpy %u", seed) << false << seed;
        }
    }
    void randomEditsUndoRedo()
    {
        QFETCH(bool, regular);
        QFETCH(quint32, seed);
        static const QStringList edits = {u"addAbove"_s, u"addBelow"_s, u"addChild"_s, u"moveUp"_s,
                                          u"moveDown"_s, u"raise"_s,    u"lower"_s,    u"delete"_s};
        QRandomGenerator rng(seed);
        CTreeList store;
        Notices told;
        randomOutline(store, rng, 30, regular);

        QStringList snapshots{show(store)};
        for (int step = 0; step < 200; ++step) {
            // Any item may be selected; the check below makes sure the outline never becomes
            // empty.
            const qint32 pick = qint32(rng.bounded(qint32(store.items().size())));
            const qint32 s = std::next(store.items().begin(), pick)->number;
            // Favour moves and level changes over adds and deletes.
            const QString edit = edits.at(qint32(rng.bounded(10)) % edits.size());
            const TreeEditResult done = runEdit(store, edit, s);
            told.add(done.notices);
            // Each edit that takes effect is one undo step, so the outline after it is kept; a
            // refused edit must leave the outline equal to the last snapshot.
            if (done)
                snapshots << show(store);
            else
                QCOMPARE(show(store), snapshots.last());
            QVERIFY(store.buffer().isEmpty());
            QVERIFY(!store.items().empty());
            // After every step the stored regularity flag must match a fresh check, and a regular
            // outline must stay regular whatever edit ran.
            QCOMPARE(store.levelsAreRegular(), regularByHand(store));
            if (regular)
                QVERIFY2(store.levelsAreRegular(), qPrintable(edit + u" broke "_s + show(store)));
            // Every level stays within 1..MaxLevel.
            for (const TREE_ITEM &item : store.items())
                QVERIFY(item.level >= 1 && item.level <= CTreeList::MaxLevel);
        }
        // At least half of the 200 edits must take effect, so the undo walk below covers a long
        // history.
        QVERIFY(snapshots.size() > 100);
        // No edit in the whole run may produce a notice.
        QVERIFY(told.isEmpty());
        const QList<TREE_UNDO> history = store.undoSteps();

        // Undo walks back through the snapshots, one for each successful edit, and has nothing
        // left exactly when it reaches the first one.
        for (qsizetype i = snapshots.size() - 1; i > 0; --i) {
            QVERIFY(store.undoTree());
            QCOMPARE(show(store), snapshots.at(i - 1));
            QCOMPARE(store.levelsAreRegular(), regularByHand(store));
        }
        QVERIFY(!store.undoTree());
        // Redo walks forward again to the last outline and rebuilds the same undo history.
        for (qsizetype i = 1; i < snapshots.size(); ++i) {
            QVERIFY(store.redoTree());
            QCOMPARE(show(store), snapshots.at(i));
        }
        QVERIFY(!store.redoTree());
        QCOMPARE(store.undoSteps(), history);
    }

    void listingFormats()
    {
        CTreeList store;
        build(store, u"A1 B2 C2 D1"_s);
        // With no undo steps the listing is an empty string.
        QCOMPARE(store.listUndoSteps(), QString());
        QVERIFY(store.editAddAbove(2));
        // Each record is one CR LF line giving number, kind, undo and redo selections, anchor,
        // count, level and label; the undo and redo listings are compared character for character,
        // spacing included.
        QCOMPARE(store.listUndoSteps(),
                 u"【 4 】 / 種別 = 1 / Uセレクト = 2 / Rセレクト = 4/ アンカー = 1 / N = 1 / 階層 = 2 / 0004\r\n"_s);
        QCOMPARE(store.listRedoSteps(), QString());
        QVERIFY(store.undoTree());
        QCOMPARE(store.listUndoSteps(), QString());
        QCOMPARE(store.listRedoSteps(),
                 u"【 4 】 / 種別 = 1 / Uセレクト = 2  / Rセレクト = 4 / アンカー = 1 / N = 1 / 階層 = 2 / 0004\r\n"_s);
    }

    void listingKeepsLabelsLiterally()
    {
        CTreeList store;
        // A label containing %1 and %8 would change if it were passed through QString::arg as a
        // format, so the listing must keep it exactly as written.
        store.appendItem(1, u"%1 と %8\r\n"_s);
        store.appendItem(1, u"二\r\n"_s);
        // B moves above A, which records kinds 12 and 11.
        QVERIFY(store.editMoveUp(1));
        QCOMPARE(store.listUndoSteps(),
                 u"【 1 】 / 種別 = 12 / Uセレクト = 1 / Rセレクト = 1/ アンカー = 0 / N = 1 / 階層 = 1 / 二\r\n"
                 u"【 1 】 / 種別 = 11 / Uセレクト = 0 / Rセレクト = 0/ アンカー = -1 / N = 1 / 階層 = 1 / 二\r\n"_s);
        // Deleting A records it, so the last line of the listing ends with its label unchanged.
        QVERIFY(store.editDelete(0));
        QVERIFY(store.listUndoSteps().endsWith(u"/ N = 1 / 階層 = 1 / %1 と %8\r\n"_s));
    }

    // The label is a copy of the body's label line: an item put back by undo
    // or redo shows its body's label line now, not the one recorded.
    void putBackTakesTheLabelFromTheBody()
    {
        CTreeList store;
        build(store, u"A1 B1"_s);
        // The new item 2 goes below A with the label 0002.
        QCOMPARE(store.editAddBelow(0).select, std::optional<qint32>(2));
        // The body's label line changes, and the label is set to match it before the undo and the
        // redo.
        QVERIFY(store.setBody(2, u"第一章\r\n本文"_s));
        store.setLabel(2, u"第一章"_s);
        QVERIFY(store.undoTree());
        QVERIFY(store.redoTree());
        // After the redo, item 2 shows the label taken from its body, at level 1.
        QCOMPARE(show(store), u"0:A1 2:第一章1 1:B1"_s);
        // The record itself keeps the label it was made with.
        QCOMPARE(store.labelOf(store.undoSteps().constLast().item), u"0002"_s);
    }

    // The primitives never put a number into the outline twice, nor record
    // an item they could not handle.
    void primitivesRefuseInconsistentBuffers()
    {
        CTreeList store;
        build(store, u"A1 B2 C1"_s);
        // B is already in the outline, so it cannot be inserted a second time after A.
        store.copyToBuffer(1);
        QVERIFY(!store.insertBufferAfter(0, 2)); // B is already in the outline
        store.clearBuffer();
        store.copyToBuffer(2);
        store.copyToBuffer(1);
        store.copyToBuffer(1);
        // A buffer that lists B twice is refused as a whole: nothing is cut and nothing is
        // recorded.
        QVERIFY(!store.cutBuffer(0, 0, TREE_UNDO::Deleted)); // B listed twice
        QCOMPARE(show(store), u"0:A1 1:B2 2:C1"_s);
        QVERIFY(store.undoSteps().isEmpty());

        QCOMPARE(store.getPrevNumber(1), 0); // the table survived the refusal

        // An item not in the outline goes in first, then C is found present:
        // the first insertion is taken back with its record.
        store.clearBuffer();
        // Item 3 is made and then removed again by the undo, so the buffer holds C, which is
        // present, and 3, which is not.
        QCOMPARE(store.editAddBelow(2).select, std::optional<qint32>(3));
        store.copyToBuffer(2);
        store.copyToBuffer(3);
        QVERIFY(store.undoTree());
        // The insert fails once C is found present, and the outline, the undo history and the
        // previous-item lookup for C all end as before.
        QVERIFY(!store.insertBufferBefore(0));
        QCOMPARE(show(store), u"0:A1 1:B2 2:C1"_s);
        QVERIFY(store.undoSteps().isEmpty());
        QCOMPARE(store.getPrevNumber(2), 1);

        store.clearBuffer();
        // Copying a number that is not in the outline adds nothing.
        store.copyToBuffer(99);
        QVERIFY(store.buffer().isEmpty());
        // The head and an absent number both have no previous item, so both give -1.
        QCOMPARE(store.getPrevNumber(0), -1);
        QCOMPARE(store.getPrevNumber(3), -1);
    }

    void editsOnAbsentItemsDoNothing()
    {
        CTreeList store;
        build(store, u"A1 B2"_s);
        static const QStringList edits = {u"addAbove"_s, u"addBelow"_s, u"addChild"_s, u"moveUp"_s,
                                          u"moveDown"_s, u"raise"_s,    u"lower"_s,    u"delete"_s};
        // Number 7 is not in the outline, so every edit must return false and record nothing.
        for (const QString &edit : edits)
            QVERIFY2(!runEdit(store, edit, 7), qPrintable(edit));
        QCOMPARE(show(store), u"0:A1 1:B2"_s);
        QVERIFY(store.undoSteps().isEmpty());
    }
};

// Runs the tests with a non-GUI application object, which is enough because nothing here creates a
// widget.
QTEST_GUILESS_MAIN(TestTreeEdits)
#include "tst_tree_edits.moc"
