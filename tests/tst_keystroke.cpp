#include "DocumentFixture.h"
#include "HistoryRecords.h"

#include "document/CQuilloryDoc.h"
#include "document/TextChangeRecorder.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The document with one item and the fake editor showing it, the way the
// editor pane reports to it: a snapshot before each edit, the change after.
struct Keyboard : DocumentFixture
{
    explicit Keyboard(const QString &body, int displayLable = 1)
        : DocumentFixture({{u"Display_Lable"_s, displayLable}})
    {
        doc->store().appendItem(1, body);
        doc->refreshViews();
        doc->setModified(false);
        tree.calls.clear();
    }

    TextChangeRecorder &changes() { return doc->textChanges(); }

    void takeBefore()
    {
        changes().takeBeforeState(editor.text(), editor.selectionStart(), editor.selectionEnd());
    }

    // Types `text` over the selection as the widget does and reports it;
    // true when the change was recorded.
    bool type(const QString &text)
    {
        const QString before = editor.text();
        const qint32 start = editor.selectionStart();
        editor.typeText(text);
        return changes().changed(before, start, editor.state());
    }

    QStringList records() const { return recordLines(doc->undoRedo().undoList()); }
};

} // namespace

class TestKeystroke : public QObject
{
    Q_OBJECT

private slots:
    void keysChainFromOneSnapshot();
    void changeWithoutSnapshotStartsAtItself();
    void replaceCommandMarksItsRecords();
    void labelFollowsChangesOnTheLabelLine_data();
    void labelFollowsChangesOnTheLabelLine();
    void heldChangesAreOneChange();
    void heldChangesThatUndoThemselvesLeaveNoTrace();
    void undoRedoAndPasteRefreshTheLabel();
};

void TestKeystroke::keysChainFromOneSnapshot()
{
    Keyboard k(u"題\r\nab"_s);
    k.editor.select(5, 5);
    k.takeBefore();
    QVERIFY(k.changes().beforeStateFresh());
    QVERIFY(k.type(u"x"_s));
    // The next key chains from the state the first left, without a new
    // snapshot.
    QVERIFY(k.type(u"y"_s));
    k.editor.select(3, 6);
    k.takeBefore();
    QVERIFY(k.type(u"Z"_s));

    QCOMPARE(k.records(), (QStringList{u"1 5 6 1 x"_s, u"1 6 7 1 y"_s, u"2 3 3 3 abx"_s,
                                       u"21 3 4 1 Z"_s}));
    QVERIFY(k.doc->isModified());
    QCOMPARE(k.doc->afterState(), k.editor.state());
    QCOMPARE(k.doc->beforeState(), k.editor.state());

    // The history gives back exactly what was typed over.
    QVERIFY(k.doc->undoRedo().undoText(k.editor));
    QCOMPARE(k.editor.text(), u"題\r\nabxy"_s);
    QVERIFY(k.doc->undoRedo().undoText(k.editor));
    QVERIFY(k.doc->undoRedo().undoText(k.editor));
    QCOMPARE(k.editor.text(), u"題\r\nab"_s);
}

void TestKeystroke::changeWithoutSnapshotStartsAtItself()
{
    // A snapshot at the start, then the caret moves by mouse: the old
    // selection must not stand for the change's caret.
    Keyboard k(u"題\r\nabcdef"_s);
    k.editor.select(3, 8);
    k.takeBefore();
    k.changes().forgetSelection();
    QVERIFY(!k.changes().beforeStateFresh());
    k.editor.select(6, 6);
    QVERIFY(k.type(u"x"_s));
    QCOMPARE(k.records(), QStringList{u"1 6 7 1 x"_s});
    QVERIFY(k.changes().beforeStateFresh());

    // The text handed in is what the change started from, even when the
    // snapshot holds another (the program set the text since).
    k.changes().forgetSelection();
    k.editor.setText(u"新しい"_s);
    k.editor.select(3, 3);
    QVERIFY(k.type(u"!"_s));
    QCOMPARE(k.records().last(), u"1 3 4 1 !"_s);
    QVERIFY(k.doc->undoRedo().undoText(k.editor));
    QCOMPARE(k.editor.text(), u"新しい"_s);
}

void TestKeystroke::replaceCommandMarksItsRecords()
{
    Keyboard k(u"ab ab"_s, 0);
    k.editor.select(0, 2);
    k.takeBefore();
    k.doc->setReplaceFlag(1);
    QVERIFY(k.type(u"X"_s));
    // A new snapshot ends the replace command's run.
    k.takeBefore();
    QCOMPARE(k.doc->replaceFlag(), 0);
    QVERIFY(k.type(u"q"_s));
    QCOMPARE(k.records(), (QStringList{u"12 0 0 2 ab"_s, u"31 0 1 1 X"_s, u"1 1 2 1 q"_s}));
}

void TestKeystroke::labelFollowsChangesOnTheLabelLine_data()
{
    QTest::addColumn<int>("displayLable");
    QTest::addColumn<bool>("singlePage");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("treeCalls");

    // The editor holds "Old" CR LF "body" CR LF "more" in label mode and
    // "body" CR LF "more" in clear mode.
    const auto renamed = [](const QString &label) { return QStringList{u"setSelectedLabel "_s + label}; };
    QTest::newRow("end of the label line") << 1 << false << 3 << 3 << u"X"_s << renamed(u"OldX"_s);
    QTest::newRow("start of the text") << 1 << false << 0 << 0 << u"X"_s << renamed(u"XOld"_s);
    QTest::newRow("joining the label line with the next")
        << 1 << false << 3 << 5 << QString() << renamed(u"Oldbody"_s);
    QTest::newRow("a break inside the label line") << 1 << false << 1 << 1 << u"\r\n"_s << renamed(u"O"_s);
    // No CR left: no label line.
    QTest::newRow("deleting every break") << 1 << false << 0 << 15 << u"x"_s << renamed(QString());
    QTest::newRow("below the label line") << 1 << false << 7 << 7 << u"X"_s << QStringList();
    QTest::newRow("from below the break") << 1 << false << 5 << 8 << u"-"_s << QStringList();
    QTest::newRow("typing what was there") << 1 << false << 1 << 2 << u"l"_s << QStringList();
    QTest::newRow("clear mode, first line") << 0 << false << 0 << 0 << u"X"_s << QStringList();
    QTest::newRow("single-page mode") << 1 << true << 3 << 3 << u"X"_s << QStringList();
}

void TestKeystroke::labelFollowsChangesOnTheLabelLine()
{
    QFETCH(int, displayLable);
    QFETCH(bool, singlePage);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, typed);
    QFETCH(QStringList, treeCalls);

    Keyboard k(u"Old\r\nbody\r\nmore"_s, displayLable);
    if (singlePage)
        k.doc->setDisplayMode(DisplayMode::SinglePage);
    k.editor.select(from, to);
    k.takeBefore();
    QVERIFY(k.type(typed));
    QCOMPARE(k.tree.calls, treeCalls);
    // The store's label goes with the tree's.
    const QString stored = k.doc->store().labelOf(k.doc->store().items().front());
    QCOMPARE(stored, treeCalls.isEmpty() ? u"Old"_s : treeCalls.front().mid(17));
}

void TestKeystroke::heldChangesAreOneChange()
{
    // A composition over いい天気 on the label line: the deletion at its
    // start, then the commit.
    Keyboard k(u"今日はいい天気です\r\n本文"_s);
    k.editor.select(3, 7);
    k.takeBefore();
    k.changes().hold();
    QVERIFY(k.changes().holding());
    QVERIFY(!k.changes().heldBase());
    QVERIFY(!k.type(QString()));
    QVERIFY(k.changes().heldBase());
    QCOMPARE(k.changes().heldBase()->text, u"今日はいい天気です\r\n本文"_s);
    QCOMPARE(k.changes().heldBase()->selectionStart, 3);
    QCOMPARE(k.changes().heldBase()->selectionEnd, 7);
    QVERIFY(!k.type(u"雨"_s));
    // Nothing moved while held.
    QVERIFY(k.records().isEmpty());
    QVERIFY(!k.doc->isModified());
    QVERIFY(k.tree.calls.isEmpty());

    QVERIFY(k.changes().release(k.editor.state()));
    QVERIFY(!k.changes().holding());
    QCOMPARE(k.records(), (QStringList{u"2 3 3 4 いい天気"_s, u"21 3 4 1 雨"_s}));
    QVERIFY(k.doc->isModified());
    QCOMPARE(k.tree.calls, QStringList{u"setSelectedLabel 今日は雨です"_s});
    QCOMPARE(k.doc->beforeState(), k.editor.state());

    QVERIFY(k.doc->undoRedo().undoText(k.editor));
    QCOMPARE(k.editor.text(), u"今日はいい天気です\r\n本文"_s);
    QCOMPARE(k.editor.caret(), 3);
    QVERIFY(k.doc->undoRedo().undoList().isEmpty());
}

void TestKeystroke::heldChangesThatUndoThemselvesLeaveNoTrace()
{
    Keyboard k(u"今日はいい天気です"_s);
    k.editor.select(3, 7);
    k.takeBefore();
    k.changes().hold();
    QVERIFY(!k.type(QString()));
    // The selection put back.
    k.editor.select(3, 3);
    QVERIFY(!k.type(u"いい天気"_s));
    k.editor.select(3, 7);
    QVERIFY(!k.changes().release(k.editor.state()));
    QVERIFY(k.records().isEmpty());
    QVERIFY(!k.doc->isModified());
    QVERIFY(k.tree.calls.isEmpty());
    // The next key goes on from the state it was released in.
    QCOMPARE(k.doc->beforeState(), k.editor.state());
    QVERIFY(k.type(u"x"_s));
    QCOMPARE(k.records(), (QStringList{u"2 3 3 4 いい天気"_s, u"21 3 4 1 x"_s}));

    // Holding with no change at all records nothing either.
    k.changes().hold();
    QVERIFY(!k.changes().release(k.editor.state()));
    QCOMPARE(k.records().size(), 2);
}

void TestKeystroke::undoRedoAndPasteRefreshTheLabel()
{
    Keyboard k(u"Old\r\nbody"_s);
    k.changes().replayed(u"Old\r\nbody"_s, u"Old\r\nbody"_s);
    QVERIFY(!k.doc->isModified());
    k.changes().replayed(u"Old\r\nbody"_s, u"Old\r\nbodies"_s);
    QVERIFY(k.doc->isModified());
    QVERIFY(k.tree.calls.isEmpty());
    k.changes().replayed(u"Old\r\nbody"_s, u"New\r\nbody"_s);
    QCOMPARE(k.tree.calls, QStringList{u"setSelectedLabel New"_s});
    k.changes().pasted(u"Pasted\r\nNew\r\nbody"_s);
    QCOMPARE(k.tree.calls.last(), u"setSelectedLabel Pasted"_s);

    Keyboard clear(u"Old\r\nbody"_s, 0);
    clear.changes().replayed(u"body"_s, u"X\r\nbody"_s);
    clear.changes().pasted(u"X\r\nbody"_s);
    QVERIFY(clear.tree.calls.isEmpty());
    QVERIFY(clear.doc->isModified());
}

QTEST_GUILESS_MAIN(TestKeystroke)
#include "tst_keystroke.moc"
