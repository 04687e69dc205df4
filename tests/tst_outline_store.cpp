/*
 * Tests the outline store CTreeList and the helpers around it. Covered are how a body splits into
 * a label line and text, the depth limit and level floor on append, how item numbers are handed
 * out, and the node pool and shared label storage behind the items. Items are TREE_ITEM values
 * holding a number, a level and a label, kept in display order, while bodies are looked up by item
 * number. Each test builds its own store or pool, and nothing is shared between tests.
 */
#include "model/BodyText.h"
#include "model/CTreeList.h"
#include "model/NodePool.h"
#include "Messages.h"

#include <QTest>

#include <cstring>
#include <memory>
#include <set>

using namespace Qt::StringLiterals;

class TestOutlineStore : public QObject
{
    Q_OBJECT

private slots:
    // The rows pin the edge cases of the split. "\r\nabc" gives an empty label and the text "abc".
    // "ab\ncd" gives no label and the text "cd", while "\nabc" keeps its text whole.
    void labelAndBody_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("text");
        QTest::newRow("label and text") << u"タイトル\r\n本文"_s << u"タイトル"_s << u"本文"_s;
        QTest::newRow("starts with CR") << u"\r\nabc"_s << QString() << u"abc"_s;
        QTest::newRow("no line break") << u"abc"_s << QString() << u"abc"_s;
        QTest::newRow("empty") << QString() << QString() << QString();
        QTest::newRow("starts with LF") << u"\nabc"_s << QString() << u"\nabc"_s;
        QTest::newRow("label only") << u"a\r\n"_s << u"a"_s << QString();
        QTest::newRow("lone LF ends no label") << u"ab\ncd"_s << QString() << u"cd"_s;
        QTest::newRow("numbered") << u"0003\r\nline"_s << u"0003"_s << u"line"_s;
    }
    void labelAndBody()
    {
        QFETCH(QString, body);
        QFETCH(QString, label);
        QFETCH(QString, text);
        QCOMPARE(labelFromBody(body), label);
        QCOMPARE(bodyWithoutLabel(body), text);

        // The store's own split of an appended body must agree with the free functions. Asking for
        // item 1, which does not exist, gives empty text.
        CTreeList store;
        store.appendItem(1, body);
        const LabelAndText both = store.getLabelAndText(0);
        QCOMPARE(both.label, label);
        QCOMPARE(both.text, text);
        QCOMPARE(store.getLabelAndText(1).text, QString());
    }

    // Level 251 is accepted and the item gets number 0. Level 252 is refused with -1 and one
    // TooDeep notice. The store keeps one body and one item, and its buffer and undo and redo
    // steps stay empty.
    void appendItemDepthLimit()
    {
        CTreeList store;
        Notices notices;
        QCOMPARE(store.appendItem(251, u"deep\r\n"_s, &notices), 0);
        QCOMPARE(store.appendItem(252, u"too deep\r\n"_s, &notices), -1);
        QCOMPARE(notices.texts(), QStringList{QString::fromUtf16(Msg::TooDeep)});
        QCOMPARE(store.bodies().size(), 1);
        QCOMPARE(store.items().size(), size_t(1));
        QVERIFY(store.buffer().isEmpty() && store.undoSteps().isEmpty() && store.redoSteps().isEmpty());
    }

    void levelsBelowOneAreRaised_data()
    {
        QTest::addColumn<int>("level");
        QTest::newRow("zero") << 0;
        QTest::newRow("negative") << -7;
    }
    // Levels of zero or below are stored as level 1.
    void levelsBelowOneAreRaised()
    {
        QFETCH(int, level);
        CTreeList store;
        const qint32 n = store.appendItem(level, u"x\r\n"_s);
        QCOMPARE(store.getLevel(n), 1);
    }

    // A and B get numbers 0 and 1. The item inserted first in display order still gets the next
    // number, 2.
    void numbersAreNeverReusedAndClearRestarts()
    {
        CTreeList store;
        store.appendItem(1, u"A\r\n"_s);
        store.appendItem(1, u"B\r\n"_s);
        QCOMPARE(store.insertFirstItem(u"Z\r\nz"_s), 2);
        QCOMPARE(store.items().front(), (TREE_ITEM{2, 1, u"Z"_s}));
        QCOMPARE(store.getBodyText(0, 2), u"z"_s);
        QCOMPARE(store.getLabelOfBody(1), u"B"_s);
        store.setLabel(1, u"B2"_s);
        QCOMPARE(store.labelOf(1), u"B2"_s);
        QVERIFY(store.findItem(99) == store.items().end());
        // setBody refuses a number with no item, and getBody gives an empty string for -1.
        QVERIFY(!store.setBody(3, u"x"_s));
        QCOMPARE(store.getBody(-1), QString());
        // After clear, numbering starts again at 0.
        store.clear();
        QVERIFY(store.items().empty() && store.bodies().isEmpty());
        QCOMPARE(store.insertFirstItem(u"T\r\n"_s), 0);
        QCOMPARE(store.items().front(), (TREE_ITEM{0, 1, u"T"_s}));
    }

    // The item nodes' pool: slots never overlap (each keeps what was written
    // to it while thousands of others come and go, across many blocks), a
    // freed slot is handed out again, and a request larger than a slot is
    // served elsewhere, aligned as asked.
    void nodePoolSlots()
    {
        // Each slot written in the test is 40 bytes.
        constexpr std::size_t size = 40;
        NodePool pool(size);
        std::vector<unsigned char *> held;
        // Each slot is filled with its index modulo 251, which keeps the value within a byte and
        // gives neighbouring slots different patterns.
        const auto fill = [](unsigned char *p, std::size_t i) { std::memset(p, int(i % 251), size); };
        const auto intact = [](const unsigned char *p, std::size_t i) {
            for (std::size_t k = 0; k < size; ++k) {
                if (p[k] != i % 251)
                    return false;
            }
            return true;
        };
        // 5000 slots are taken, each checked for max_align_t alignment.
        for (std::size_t i = 0; i < 5000; ++i) {
            held.push_back(static_cast<unsigned char *>(pool.allocate(size, alignof(std::max_align_t))));
            QVERIFY(reinterpret_cast<quintptr>(held.back()) % alignof(std::max_align_t) == 0);
            fill(held.back(), i);
        }
        std::set<unsigned char *> freed;
        // Every second slot is freed, 2500 in all, and their addresses are recorded.
        for (std::size_t i = 0; i < held.size(); i += 2) {
            pool.deallocate(held[i], size, alignof(std::max_align_t));
            freed.insert(held[i]);
        }
        std::set<unsigned char *> again;
        for (std::size_t i = 0; i < held.size(); i += 2) {
            // Requests of 20 bytes aligned to 8 fit into a freed 40-byte slot. The addresses
            // handed out must be exactly the freed set.
            held[i] = static_cast<unsigned char *>(pool.allocate(size / 2, 8));
            again.insert(held[i]);
            fill(held[i], i);
        }
        QVERIFY(again == freed);
        // Every slot, whether reused or never freed, must still hold its own pattern.
        for (std::size_t i = 0; i < held.size(); ++i)
            QVERIFY2(intact(held[i], i), qPrintable(QString::number(i)));

        // A request of 4096 bytes with alignment 64 is larger than a slot. Filling all of it must
        // leave every slot intact.
        void *large = pool.allocate(4096, 64);
        QVERIFY(reinterpret_cast<quintptr>(large) % 64 == 0);
        std::memset(large, 0xAB, 4096);
        for (std::size_t i = 0; i < held.size(); ++i)
            QVERIFY(intact(held[i], i));
        pool.deallocate(large, 4096, 64);
    }

    // Labels of appended items share blocks: each still reads as its own
    // NUL-terminated string, a change to one (or to an item's label) leaves
    // the others alone, and they outlive the store and its clear().
    // An appended item keeps no label of its own: it shows its body's
    // label line. Once the label is set apart (a rename while the editor
    // still holds the body) or the body is replaced, the label stays what
    // it was until it is set again, as a kept label always did.
    void labelFollowsTheBodyUntilSetApart_data()
    {
        // The step words are applied in order: body replaces the body, label sets a new label, and
        // any other word sets an empty label.
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("label");
        QTest::newRow("as appended") << QString() << u"見出し"_s;
        QTest::newRow("body replaced") << u"body"_s << u"見出し"_s;
        QTest::newRow("label set") << u"label"_s << u"改題"_s;
        QTest::newRow("label set empty") << u"empty"_s << QString();
        QTest::newRow("label set, then body") << u"label body"_s << u"改題"_s;
    }
    void labelFollowsTheBodyUntilSetApart()
    {
        QFETCH(QString, step);
        QFETCH(QString, label);
        CTreeList store;
        store.appendItem(1, u"見出し\r\n本文"_s);
        for (const QString &part : step.split(u' ', Qt::SkipEmptyParts)) {
            if (part == u"body")
                QVERIFY(store.setBody(0, u"別の題\r\n別の本文"_s));
            else if (part == u"label")
                store.setLabel(0, u"改題"_s);
            else
                store.setLabel(0, QString());
        }
        // The label reads the same by item number and by item.
        QCOMPARE(store.labelOf(0), label);
        QCOMPARE(store.labelOf(store.items().front()), label);
        // An unknown number gives an empty label.
        QCOMPARE(store.labelOf(7), QString());
    }

    void appendedLabelsStandAlone()
    {
        auto store = std::make_unique<CTreeList>();
        QStringList expected;
        for (int i = 0; i < 3000; ++i) {
            QString body = u"見出し%1\r\n本文"_s.arg(i);
            // Every 97th body from index 5 gets a label of 3000 characters, and every 89th from
            // index 7 has no line break and so no label. When both apply, the later assignment
            // wins, and expected records the body as finally used.
            if (i % 97 == 5)
                body = QString(3000, u'長') + u"\r\n"_s; // a long label
            if (i % 89 == 7)
                body = u"改行なし"_s;
            store->appendItem(1 + i % 2, body);
            expected.append(labelFromBody(body));
        }
        // An item in the buffer gets its label from its own body too.
        store->appendToBuffer(2, u"枝\r\n"_s);
        QCOMPARE(store->labelOf(store->buffer().front()), u"枝"_s);
        QStringList labels;
        for (const TREE_ITEM &item : store->items())
            labels.append(store->labelOf(item));
        QCOMPARE(labels, expected);
        // The character one past each label's end must be the terminating NUL, so no label runs on
        // into its neighbour.
        for (const QString &label : std::as_const(labels))
            QCOMPARE(label.utf16()[label.size()], u'\0');

        // Changing a copied label, and renaming item 2 in the store, must leave the other copies
        // and the other items' labels unchanged.
        QString changed = labels.at(1);
        changed[0] = u'X';
        changed += u"追加"_s;
        store->setLabel(2, u"新しい"_s);
        QCOMPARE(labels.at(0), expected.at(0));
        QCOMPARE(labels.at(2), expected.at(2));
        QCOMPARE(store->labelOf(*std::next(store->items().begin(), 1)), expected.at(1));
        QCOMPARE(store->labelOf(*std::next(store->items().begin(), 3)), expected.at(3));

        // After clear and after the store is destroyed, the copied labels still compare equal, so
        // they do not depend on the store's lifetime.
        store->clear();
        store->appendItem(1, u"後\r\n"_s);
        QCOMPARE(store->labelOf(store->items().front()), u"後"_s);
        store.reset();
        QCOMPARE(labels, expected);

        // The last holder of a block may grow it in place.
        QString only = labels.at(10);
        // Clearing the list leaves only as the sole holder of its label's storage before it grows.
        labels.clear();
        only += QString(100, u'続');
        QCOMPARE(only, expected.at(10) + QString(100, u'続'));
    }
};

QTEST_GUILESS_MAIN(TestOutlineStore)
#include "tst_outline_store.moc"
