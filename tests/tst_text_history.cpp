/*
 * Checks the edit history: how CUndoRedo turns one editor change into records, and how undo and
 * redo replay them on a FakeEditorPane. It also checks how HistoryFiles reads the per-item undo
 * and redo files, and how WorkFolder empties the work folder. Each change is recorded from the
 * editor states before and after it, and recordChange leaves the before-state equal to the
 * after-state so the next change chains from it. Undo takes records from the end of the undo list
 * and redo from the end of the redo list; two consecutive replace-command changes move as one
 * step. History files are built byte by byte and written into a shared work folder under a
 * temporary directory, and the tests remove the files they wrote.
 */
#include "AddressSpaceCap.h"
#include "ArchiveBytes.h"
#include "FakeEditorPane.h"
#include "FileBytes.h"
#include "HistoryRecords.h"
#include "RecordingPrompter.h"
#include "io/HistoryFiles.h"
#include "io/WorkFolder.h"
#include "model/CUndoRedo.h"
#include "Messages.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// History file images are built byte by byte (with ArchiveBytes.h), apart
// from the reader.

// The one-byte string record: a length byte, then code page 932 bytes.
QByteArray narrow(const QByteArray &bytes)
{
    // The assertion keeps the length under 255 so that it fits the single length byte.
    Q_ASSERT(bytes.size() < 255);
    return char(bytes.size()) + bytes;
}

QByteArray record(qint32 kind, qint32 start, qint32 end, const QByteArray &string)
{
    // Three 32-bit fields from le32, followed by the string record exactly as the caller encoded
    // it.
    return le32(kind) + le32(start) + le32(end) + string;
}

// `count` defaults to the number of records given.
QByteArray historyFile(const QList<QByteArray> &records, std::optional<qint32> count = {})
{
    // Passing a count different from the number of records lets tests claim more records than
    // follow, or a negative count.
    QByteArray b = le32(count.value_or(qint32(records.size())));
    for (const QByteArray &r : records)
        b += r;
    return b;
}

// The largest address space the process has had, in bytes (VmPeak).
qint64 peakAddressSpace()
{
    // Linux only: the process status file reports VmPeak in kB. The function returns -1 when the
    // file or the line is missing.
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmPeak:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// Chooses the key the keystroke test presses. Type also covers pasting, Enter and, with an empty
// text over a selection, cutting.
enum class Edit { Type, Backspace, Delete };

} // namespace

class TestTextHistory : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_work; // a work folder with a Japanese name

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // Because of this folder name, every history-file test also goes through a non-ASCII path.
        m_work = m_root.filePath(u"作業フォルダ"_s);
        QVERIFY(QDir().mkpath(m_work));
    }

    // One user edit: its records, then one undo gives exactly the text
    // before it with the caret where it was, one redo exactly the text after.
    void keystroke_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("replaceFlag");
        // Records are CMD_ITEM {kind, start, end, count, text}. Kind 1 is an insertion and 2 a
        // deletion; start is the caret before the change and end the caret after it (backspace at
        // 5 gives 5 then 4). count is the text's length in UTF-16 units.
        QTest::addColumn<QList<CMD_ITEM>>("records");

        const QString ten = u"0123456789"_s;
        const QString same = u"aaaaaaaaaa"_s;
        QTest::newRow("typing x at 5 of 10")
            << ten << 5 << 5 << Edit::Type << u"x"_s << 0 << QList<CMD_ITEM>{{1, 5, 6, 1, u"x"_s}};
        // A run of one letter makes the changed position ambiguous; the record must still follow
        // the caret.
        QTest::newRow("typing a letter into a run of it")
            << same << 5 << 5 << Edit::Type << u"a"_s << 0 << QList<CMD_ITEM>{{1, 5, 6, 1, u"a"_s}};
        QTest::newRow("backspace at 5")
            << ten << 5 << 5 << Edit::Backspace << QString() << 0 << QList<CMD_ITEM>{{2, 5, 4, 1, u"4"_s}};
        QTest::newRow("backspace in a run of one letter")
            << same << 5 << 5 << Edit::Backspace << QString() << 0 << QList<CMD_ITEM>{{2, 5, 4, 1, u"a"_s}};
        // Backspace after CR LF takes both units, so the caret goes from 3 to 1 and count is 2.
        QTest::newRow("backspace over a line break")
            << u"行\r\n次"_s << 3 << 3 << Edit::Backspace << QString() << 0
            << QList<CMD_ITEM>{{2, 3, 1, 2, u"\r\n"_s}};
        QTest::newRow("Delete at 5")
            << ten << 5 << 5 << Edit::Delete << QString() << 0 << QList<CMD_ITEM>{{2, 5, 5, 1, u"5"_s}};
        QTest::newRow("Delete in a run of one letter")
            << same << 5 << 5 << Edit::Delete << QString() << 0 << QList<CMD_ITEM>{{2, 5, 5, 1, u"a"_s}};
        QTest::newRow("pasting four at 0")
            << ten << 0 << 0 << Edit::Type << u"貼付文字"_s << 0 << QList<CMD_ITEM>{{1, 0, 4, 4, u"貼付文字"_s}};
        QTest::newRow("Enter at the end")
            << ten << 10 << 10 << Edit::Type << u"\r\n"_s << 0 << QList<CMD_ITEM>{{1, 10, 12, 2, u"\r\n"_s}};
        // The emoji is two UTF-16 units, so end and count both step by 2.
        QTest::newRow("a surrogate pair")
            << ten << 2 << 2 << Edit::Type << u"😀"_s << 0 << QList<CMD_ITEM>{{1, 2, 4, 2, u"😀"_s}};
        // An empty text typed over a selection is a cut: one deletion with start and end both at
        // the selection's low end.
        QTest::newRow("cutting a selection")
            << ten << 2 << 5 << Edit::Type << QString() << 0 << QList<CMD_ITEM>{{2, 2, 2, 3, u"234"_s}};
        // A backwards selection records like a forward one, with positions taken from its low end.
        QTest::newRow("backspace on a selection made backwards")
            << ten << 5 << 2 << Edit::Backspace << QString() << 0 << QList<CMD_ITEM>{{2, 2, 2, 3, u"234"_s}};

        // Replacements: a deletion and the insertion joined to it.
        QTest::newRow("typing one over a selection 5..8")
            << ten << 5 << 8 << Edit::Type << u"x"_s << 0
            << QList<CMD_ITEM>{{2, 5, 5, 3, u"567"_s}, {21, 5, 6, 1, u"x"_s}};
        // Only the part that differs is recorded. Typing 5 over 567 keeps the 5, so the record
        // deletes 67 while the caret goes from 5 to 6.
        QTest::newRow("typing over a selection its own first letter")
            << ten << 5 << 8 << Edit::Type << u"5"_s << 0 << QList<CMD_ITEM>{{2, 5, 6, 2, u"67"_s}};
        QTest::newRow("same-length replacement")
            << ten << 5 << 6 << Edit::Type << u"y"_s << 0
            << QList<CMD_ITEM>{{2, 5, 5, 1, u"5"_s}, {21, 5, 6, 1, u"y"_s}};
        // When nothing differs, the record is kind 0 with an empty text and a count of 0.
        QTest::newRow("a letter typed over itself")
            << ten << 5 << 6 << Edit::Type << u"5"_s << 0 << QList<CMD_ITEM>{{0, 5, 6, 0, QString()}};
        QTest::newRow("pasting a longer text over a selection")
            << ten << 2 << 4 << Edit::Type << u"ABCDE"_s << 0
            << QList<CMD_ITEM>{{2, 2, 2, 2, u"23"_s}, {21, 2, 7, 5, u"ABCDE"_s}};
        QTest::newRow("pasting over a whole text")
            << u"行一\r\n行二"_s << 0 << 6 << Edit::Type << u"新しい\r\n本文"_s << 0
            << QList<CMD_ITEM>{{2, 0, 0, 6, u"行一\r\n行二"_s}, {21, 0, 7, 7, u"新しい\r\n本文"_s}};

        // The replace command.
        QTest::newRow("replace command lengthening by 3")
            << u"今日は犬と散歩"_s << 3 << 4 << Edit::Type << u"大きな犬"_s << 1
            << QList<CMD_ITEM>{{11, 3, 7, 3, u"大きな"_s}};
        // Under the replace flag an insertion is kind 11 and a deletion kind 12, and the common
        // part is left out. So 犬 to 大きな犬 inserts only 大きな, and 大きな犬 to 大 deletes only きな犬.
        QTest::newRow("replace command shortening by 3")
            << u"今日は大きな犬と"_s << 3 << 7 << Edit::Type << u"大"_s << 1
            << QList<CMD_ITEM>{{12, 3, 4, 3, u"きな犬"_s}};
        // A same-length replacement keeps nothing in common. It gives a 12 deletion joined by a 31
        // insertion, where a plain replacement uses 2 and 21.
        QTest::newRow("replace command, same length")
            << u"今日は犬と散歩"_s << 3 << 4 << Edit::Type << u"猫"_s << 1
            << QList<CMD_ITEM>{{12, 3, 3, 1, u"犬"_s}, {31, 3, 4, 1, u"猫"_s}};
    }
    void keystroke()
    {
        QFETCH(QString, text);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(Edit, edit);
        QFETCH(QString, typed);
        QFETCH(int, replaceFlag);
        QFETCH(QList<CMD_ITEM>, records);

        FakeEditorPane editor(text);
        editor.select(from, to);
        CUndoRedo history;
        // Not const: recordChange overwrites it with the after-state.
        EditorState before = editor.state();
        switch (edit) {
        case Edit::Type:
            editor.typeText(typed);
            break;
        case Edit::Backspace:
            editor.backspace();
            break;
        case Edit::Delete:
            editor.deleteForward();
            break;
        }
        const EditorState after = editor.state();
        history.recordChange(replaceFlag, before, after);

        QCOMPARE(recordLines(history.undoList()), recordLines(records));
        QCOMPARE(before, after); // the next change chains from here
        QVERIFY(history.redoList().isEmpty());

        // One undo takes every record of the step, so afterwards the redo list holds as many
        // records as the data row gives.
        QVERIFY(history.undoText(editor));
        QCOMPARE(editor.text(), text);
        QCOMPARE(editor.caret(), qMin(from, to));
        // The caret is set after the text, as the editor's last call. setText is skipped when the
        // change left the text as it was.
        QCOMPARE(editor.calls.last(), u"setCaret %1"_s.arg(qMin(from, to)));
        QCOMPARE(editor.callCount(u"setText"_s), qsizetype(text == after.text ? 0 : 1));
        QVERIFY(history.undoList().isEmpty());
        QCOMPARE(history.redoList().size(), records.size());
        QVERIFY(!history.undoText(editor));

        QVERIFY(history.redoText(editor));
        QCOMPARE(editor.text(), after.text);
        QCOMPARE(editor.caret(), after.selectionStart);
        QCOMPARE(recordLines(history.undoList()), recordLines(records));
        QVERIFY(history.redoList().isEmpty());
        QVERIFY(!history.redoText(editor));
        // Neither undo nor redo moves focus to the editor.
        QCOMPARE(editor.focusCount, 0);
    }

    // Two consecutive changes of the replace command go back and forth in
    // one step; a change typed before them stays a step of its own.
    void replaceCommandChangesPair()
    {
        FakeEditorPane editor(u"abcdef"_s);
        CUndoRedo history;
        EditorState before = editor.state();
        editor.typeText(u"X"_s);
        history.recordChange(0, before, editor.state());

        editor.select(3, 5);
        before = editor.state();
        // A cut followed by a typed text, both under the replace flag, give a 12 and an 11 that
        // undo as one step.
        editor.cut();
        history.recordChange(1, before, editor.state());
        before = editor.state();
        editor.typeText(u"XYZ"_s);
        history.recordChange(1, before, editor.state());
        QCOMPARE(recordLines(history.undoList()),
                 recordLines({{1, 0, 1, 1, u"X"_s}, {12, 3, 3, 2, u"cd"_s}, {11, 3, 6, 3, u"XYZ"_s}}));

        QVERIFY(history.undoText(editor));
        QCOMPARE(editor.text(), u"Xabcdef"_s);
        QCOMPARE(editor.caret(), 3);
        QCOMPARE(history.undoList().size(), 1);
        // The redo list keeps the next record to redo last, so the 12 is redone before the 11.
        QCOMPARE(recordLines(history.redoList()), recordLines({{11, 3, 6, 3, u"XYZ"_s}, {12, 3, 3, 2, u"cd"_s}}));
        QVERIFY(history.undoText(editor));
        QCOMPARE(editor.text(), u"abcdef"_s);
        // The typed X is a step of its own, because kind 1 does not pair.
        QCOMPARE(editor.caret(), 0);

        QVERIFY(history.redoText(editor));
        QCOMPARE(editor.text(), u"Xabcdef"_s);
        QCOMPARE(editor.caret(), 1);
        QVERIFY(history.redoText(editor));
        QCOMPARE(editor.text(), u"XabXYZef"_s);
        QCOMPARE(editor.caret(), 6);
        QVERIFY(history.redoList().isEmpty());
    }

    // Replacements by the replace command are two records each; two of
    // them still go in one step, and each comes back exactly.
    void replaceCommandReplacementsPair()
    {
        const QString original = u"犬と犬と犬"_s;
        FakeEditorPane editor(original);
        CUndoRedo history;
        QStringList texts{original};
        // Each same-length replacement under the flag adds a 12 and a 31, so three replacements
        // leave six records.
        for (int at : {0, 2, 4}) {
            editor.select(at, at + 1);
            EditorState before = editor.state();
            editor.typeText(u"猫"_s);
            history.recordChange(1, before, editor.state());
            texts.append(editor.text());
        }
        QCOMPARE(history.undoList().size(), 6);

        // The last two together, then the first alone.
        QVERIFY(history.undoText(editor));
        QCOMPARE(editor.text(), texts.at(1));
        // Caret 2 is where the middle replacement began, the earlier of the two undone.
        QCOMPARE(editor.caret(), 2);
        QVERIFY(history.undoText(editor));
        QCOMPARE(editor.text(), original);
        QCOMPARE(editor.caret(), 0);
        QVERIFY(!history.undoText(editor));

        // Redo pairs from the other end: the first two, then the last.
        QVERIFY(history.redoText(editor));
        QCOMPARE(editor.text(), texts.at(2));
        // Caret 3 is after the second replacement; caret 5 below is after the third.
        QCOMPARE(editor.caret(), 3);
        QVERIFY(history.redoText(editor));
        QCOMPARE(editor.text(), texts.at(3));
        QCOMPARE(editor.caret(), 5);
        QVERIFY(!history.redoText(editor));
    }

    void newChangeAfterUndoEmptiesRedo()
    {
        FakeEditorPane editor;
        CUndoRedo history;
        EditorState before = editor.state();
        // Each recordChange updates before, so the second letter chains from the first.
        for (const QString &letter : {u"あ"_s, u"い"_s}) {
            editor.typeText(letter);
            history.recordChange(0, before, editor.state());
        }
        QVERIFY(history.undoText(editor));
        QCOMPARE(history.redoList().size(), 1);

        before = editor.state();
        editor.typeText(u"う"_s);
        history.recordChange(0, before, editor.state());
        // A new change after an undo drops the redo list, and the undone い is gone for good.
        QVERIFY(history.redoList().isEmpty());
        QVERIFY(!history.redoText(editor));
        QCOMPARE(recordLines(history.undoList()), recordLines({{1, 0, 1, 1, u"あ"_s}, {1, 1, 2, 1, u"う"_s}}));
        QVERIFY(history.undoText(editor));
        QVERIFY(history.undoText(editor));
        QCOMPARE(editor.text(), QString());
    }

    // Random edits, undos and redos against a model of the history: a list
    // of the texts the edits made. Every undo must give back the text before
    // its change (two changes for a replace-command pair), every redo the
    // text after it, carets included.
    void randomEdits_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed = 1; seed <= 12; ++seed)
            QTest::addRow("seed %u", seed) << seed;
    }
    void randomEdits()
    {
        QFETCH(quint32, seed);
        QRandomGenerator rng(seed);
        // Few and repeated pieces, so that changes are often ambiguous.
        const QStringList pieces{u"a"_s, u"a"_s, u"b"_s, u"ab"_s, u"\r\n"_s, u"犬"_s, u"😀"_s};
        // most is the largest number of pieces. Zero pieces can come up, which gives cuts, or no
        // change when typed at a bare caret.
        auto randomText = [&](int most) {
            QString s;
            for (int n = int(rng.bounded(most + 1)); n > 0; --n)
                s += pieces.at(int(rng.bounded(qint32(pieces.size()))));
            return s;
        };

        struct Change
        {
            QString textAfter;
            qint32 caretBefore;
            qint32 caretAfter;
            bool pairs; // made by the replace command, and changed something
        };
        const QString initial = u"はじめ\r\naab"_s;
        QList<Change> changes;
        qsizetype done = 0;
        // changes before index done form the model's undo side and the rest its redo side.
        // textAt(n) is the text after the first n changes.
        auto textAt = [&](qsizetype n) { return n == 0 ? initial : changes.at(n - 1).textAfter; };

        FakeEditorPane editor(initial);
        CUndoRedo history;

        auto checkUndo = [&]() {
            if (done == 0) {
                QVERIFY(!history.undoText(editor));
                return;
            }
            // Undo moves two changes only when the last two done are both pairing replace-command
            // changes, matching how the history pairs from the undo end.
            const qsizetype n = changes.at(done - 1).pairs && done >= 2 && changes.at(done - 2).pairs ? 2 : 1;
            QVERIFY(history.undoText(editor));
            done -= n;
            QCOMPARE(editor.text(), textAt(done));
            // After an undo, the caret is where the earliest undone change began.
            QCOMPARE(editor.caret(), changes.at(done).caretBefore);
        };
        auto checkRedo = [&]() {
            if (done == changes.size()) {
                QVERIFY(!history.redoText(editor));
                return;
            }
            const qsizetype n =
                changes.at(done).pairs && done + 1 < changes.size() && changes.at(done + 1).pairs ? 2 : 1;
            QVERIFY(history.redoText(editor));
            done += n;
            QCOMPARE(editor.text(), textAt(done));
            QCOMPARE(editor.caret(), changes.at(done - 1).caretAfter);
        };

        for (int step = 0; step < 300; ++step) {
            // Actions 0 to 1 undo, 2 to 3 redo and 4 to 9 edit, so the history keeps growing.
            const quint32 action = rng.bounded(10u);
            if (action < 2) {
                checkUndo();
            } else if (action < 4) {
                checkRedo();
            } else {
                const qint32 size = qint32(editor.text().size());
                const qint32 from = qint32(rng.bounded(size + 1));
                // Half the edits start from a bare caret; the rest start from a selection that may
                // run backwards.
                editor.select(from, rng.bounded(2u) ? from : qint32(rng.bounded(size + 1)));
                EditorState before = editor.state();
                qint32 flag = 0;
                switch (rng.bounded(5u)) {
                case 0:
                    editor.typeText(randomText(1));
                    break;
                case 1:
                    editor.typeText(randomText(4));
                    break;
                case 2:
                    editor.backspace();
                    break;
                case 3:
                    editor.deleteForward();
                    break;
                default:
                    flag = 1;
                    editor.typeText(randomText(3));
                    break;
                }
                const EditorState after = editor.state();
                // A new edit drops the model's undone changes, just as the history drops its redo
                // list.
                changes.resize(done);
                // Taken before recordChange, which makes `before` the after-state.
                changes.append({after.text, before.selectionStart, after.selectionStart,
                                flag == 1 && before.text != after.text});
                // pairs is false for a replace-command edit that left the text as it was, so the
                // model does not pair it.
                history.recordChange(flag, before, after);
                done = changes.size();
                QVERIFY(history.redoList().isEmpty());
            }
            // A failed check inside a lambda only returns from the lambda, so the loop stops here
            // by asking whether the test failed.
            if (QTest::currentTestFailed())
                return;
        }

        // Undo everything, then redo everything: the history must reach the initial text and come
        // back.
        while (done > 0) {
            checkUndo();
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY(!history.undoText(editor));
        QCOMPARE(editor.text(), initial);
        while (done < changes.size()) {
            checkRedo();
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY(!history.redoText(editor));
    }

    // Hand-built history files replay as their kinds say: 1 inserts at
    // start, 2 puts back at end, kinds above 10 pair, others change nothing.
    void historyFileReplay_data()
    {
        QTest::addColumn<QByteArray>("undoFile");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("texts");  // after each undo
        QTest::addColumn<QList<int>>("carets"); // after each undo
        QTest::addColumn<QString>("forward");   // after redoing them all

        // Undo goes from the end. The kind 2 puts its narrow string back at 5 with the caret after
        // it at 6, then the kind 1 removes abc from 0.
        QTest::newRow("an insertion and a deletion, both string forms")
            << historyFile({record(1, 0, 3, wideString(u"abc")), record(2, 6, 5, narrow("\x8c\xa2"))})
            << u"abcxyz"_s << QStringList{u"abcxy犬z"_s, u"xy犬z"_s} << QList<int>{6, 0} << u"abcxyz"_s;
        QTest::newRow("12 then 11 in one step")
            << historyFile({record(12, 2, 2, wideString(u"cd")), record(11, 2, 5, wideString(u"XYZ"))})
            << u"abXYZef"_s << QStringList{u"abcdef"_s} << QList<int>{2} << u"abXYZef"_s;
        // An 11 pairs only with another record of kind above 10, so after a 1 it stays a step of
        // its own.
        QTest::newRow("11 after 1 alone")
            << historyFile({record(1, 0, 1, wideString(u"a")), record(11, 1, 2, wideString(u"b"))}) << u"ab"_s
            << QStringList{u"a"_s, QString()} << QList<int>{1, 0} << u"ab"_s;
        // Each record is its own step, undone from the end. The 10 and the 0 leave the text alone
        // and only move the caret, to 2 and then 1; the 11 removes a.
        QTest::newRow("kinds 0 and 10 change nothing and do not pair")
            << historyFile({record(11, 0, 1, wideString(u"a")), record(0, 1, 1, wideString(u"")), record(10, 2, 2, wideString(u""))})
            << u"abc"_s << QStringList{u"abc"_s, u"abc"_s, u"bc"_s} << QList<int>{2, 1, 0} << u"abc"_s;
        // The 11 and the 21 are undone together. The 21 read from a file leaves the text as it is,
        // so only the 11's ab goes.
        QTest::newRow("a file's kind 21 pairs without effect")
            << historyFile({record(11, 0, 2, wideString(u"ab")), record(21, 3, 3, wideString(u"zz"))}) << u"abcd"_s
            << QStringList{u"cd"_s} << QList<int>{0} << u"abcd"_s;
        // A deletion beyond the end deletes nothing, so this one does not
        // come back to where it started.
        QTest::newRow("positions outside the text clamp")
            << historyFile({record(1, -5, 0, wideString(u"ab")), record(2, 50, 50, wideString(u"!"))}) << u"abc"_s
            << QStringList{u"abc!"_s, u"c!"_s} << QList<int>{4, 0} << u"abc!"_s;
        const QString line = QString(300, u'長');
        // A 300-unit string, longer than any one-byte length could give.
        QTest::newRow("a text of 300 units")
            << historyFile({record(1, 0, 300, wideString(line))}) << line + u"末"_s << QStringList{u"末"_s}
            << QList<int>{0} << line + u"末"_s;
    }
    void historyFileReplay()
    {
        QFETCH(QByteArray, undoFile);
        QFETCH(QString, text);
        QFETCH(QStringList, texts);
        QFETCH(QList<int>, carets);
        QFETCH(QString, forward);

        // QLU followed by the item number names the undo file of item 3.
        QVERIFY(writeBytes(QDir(m_work).filePath(u"QLU0003.his"_s), undoFile));
        RecordingPrompter prompter;
        CUndoRedo history;
        // The load must succeed without any message.
        QVERIFY(prompter.tell(HistoryFiles::load(m_work, 3, history)));
        QVERIFY(prompter.messages.isEmpty());
        // Each loaded record's count equals its text's length in UTF-16 units, whichever string
        // form the file used.
        for (const CMD_ITEM &r : history.undoList())
            QCOMPARE(r.count, r.text.size());

        FakeEditorPane editor(text);
        for (qsizetype i = 0; i < texts.size(); ++i) {
            QVERIFY(history.undoText(editor));
            QCOMPARE(editor.text(), texts.at(i));
            QCOMPARE(editor.caret(), carets.at(i));
        }
        QVERIFY(!history.undoText(editor));
        // Redo until nothing is left, whatever the step grouping.
        while (history.redoText(editor)) {
        }
        QCOMPARE(editor.text(), forward);
        QVERIFY(QFile::remove(QDir(m_work).filePath(u"QLU0003.his"_s)));
    }

    void historyFilesOfAnItem()
    {
        const QDir work(m_work);
        QVERIFY(writeBytes(work.filePath(u"QLU0003.his"_s),
                           historyFile({record(1, 0, 3, wideString(u"abc")), record(2, 6, 5, narrow("\x8c\xa2"))})));
        QVERIFY(writeBytes(work.filePath(u"QLR0003.his"_s),
                           historyFile({record(12, 2, 2, wideString(u"cd")), record(11, 0, 2, wideString(u"ab"))})));
        RecordingPrompter prompter;
        CUndoRedo history;
        FakeEditorPane editor(u"start"_s);
        EditorState before = editor.state();
        editor.typeText(u"!"_s);
        // This typed change must vanish when item 3 is loaded.
        history.recordChange(0, before, editor.state());

        // Selecting item 3: what was there goes, the files come in.
        QVERIFY(prompter.tell(HistoryFiles::load(m_work, 3, history)));
        QVERIFY(prompter.messages.isEmpty());
        QCOMPARE(recordLines(history.undoList()),
                 recordLines({{1, 0, 3, 3, u"abc"_s}, {2, 6, 5, 1, u"犬"_s}}));
        QCOMPARE(recordLines(history.redoList()),
                 recordLines({{12, 2, 2, 2, u"cd"_s}, {11, 0, 2, 2, u"ab"_s}}));

        // The redo file's last record goes first, and pairs with the 12.
        editor.setText(u"cdef"_s);
        QVERIFY(history.redoText(editor));
        QCOMPARE(editor.text(), u"abef"_s);
        QCOMPARE(editor.caret(), 2);
        QVERIFY(history.redoList().isEmpty());

        // An item without files has no history.
        QVERIFY(prompter.tell(HistoryFiles::load(m_work, 4, history)));
        QVERIFY(history.undoList().isEmpty());
        QVERIFY(history.redoList().isEmpty());
        QVERIFY(prompter.messages.isEmpty());

        QVERIFY(QFile::remove(work.filePath(u"QLU0003.his"_s)));
        QVERIFY(QFile::remove(work.filePath(u"QLR0003.his"_s)));
        // Item numbers are zero-padded to at least four digits, and use more digits when needed.
        QCOMPARE(HistoryFiles::undoFileName(12345), u"QLU12345.his"_s);
        QCOMPARE(HistoryFiles::redoFileName(7), u"QLR0007.his"_s);
    }

    // Names that are there but are no file are no history either; a pipe
    // must not leave the program waiting for a writer.
    void historyNamesThatAreNoFile()
    {
        const QDir work(m_work);
        // A folder under the undo file's name, a named pipe under the redo file's name, and for
        // item 6 an undo file with a negative count.
        QVERIFY(work.mkdir(u"QLU0005.his"_s));
        const QByteArray fifo = QFile::encodeName(work.filePath(u"QLR0005.his"_s));
        // Opening this pipe for reading would block until a writer came, so a load that opened it
        // would hang the test.
        QCOMPARE(mkfifo(fifo.constData(), 0600), 0);
        QVERIFY(writeBytes(work.filePath(u"QLU0006.his"_s), historyFile({}, -3)));

        RecordingPrompter prompter;
        CUndoRedo history;
        // All three load as an empty history, with success and no message.
        QVERIFY(prompter.tell(HistoryFiles::load(m_work, 5, history)));
        QVERIFY(prompter.tell(HistoryFiles::load(m_work, 6, history)));
        QVERIFY(history.undoList().isEmpty());
        QVERIFY(history.redoList().isEmpty());
        QVERIFY(prompter.messages.isEmpty());

        QVERIFY(work.rmdir(u"QLU0005.his"_s));
        QVERIFY(QFile::remove(work.filePath(u"QLR0005.his"_s)));
        QVERIFY(QFile::remove(work.filePath(u"QLU0006.his"_s)));
    }

    // A file that ends early: the message, the records before the end, and
    // the redo file left unread.
    void truncatedFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kept");

        const QByteArray first = record(1, 0, 2, wideString(u"一つ"));
        const QByteArray second = record(2, 4, 3, wideString(u"二つ目の記録"));
        const QByteArray third = record(11, 0, 1, narrow("z"));
        const QByteArray whole = historyFile({first, second, third});
        QTest::newRow("empty file") << QByteArray() << 0;
        // kept is how many records come in before the read fails. The count field is 4 bytes and
        // each record begins with 12 bytes of numbers, so left(10) stops inside the first record.
        QTest::newRow("cut in the count") << whole.left(2) << 0;
        QTest::newRow("cut in the first record's numbers") << whole.left(10) << 0;
        // 4 + first.size() + 6 falls halfway through the second record's numbers; the next row's +
        // 14 lands 2 bytes into its string's length prefix.
        QTest::newRow("cut in the second record's numbers") << whole.left(4 + first.size() + 6) << 1;
        QTest::newRow("cut in a length prefix") << whole.left(4 + first.size() + 14) << 1;
        QTest::newRow("cut in the characters") << whole.left(4 + first.size() + second.size() - 3) << 1;
        QTest::newRow("cut before the last record") << whole.left(whole.size() - third.size()) << 2;
        // The file claims four records over three: the three are kept and the missing fourth
        // fails.
        QTest::newRow("count beyond the records") << historyFile({first, second, third}, 4) << 3;
        // The second record's string claims more than the file holds, so only the first record
        // stays.
        QTest::newRow("a length beyond the file")
            << historyFile({first, record(2, 0, 0, QByteArray::fromHex("FFFEFFFFE803") + utf16le(u"短い"))}) << 1;
        QTest::newRow("a 64-bit length")
            << historyFile({first, record(2, 0, 0, QByteArray::fromHex("FFFEFFFFFFFFFFFFFFFF0000000000010000"))})
            << 1;
        // The largest positive 32-bit count over two records: only the records actually present
        // are kept.
        QTest::newRow("count 0x7fffffff in a small file") << historyFile({first, second}, 0x7fffffff) << 2;
    }
    void truncatedFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kept);
        const QDir work(m_work);
        QVERIFY(writeBytes(work.filePath(u"QLU0007.his"_s), bytes));
        // A sound redo file beside the broken undo file shows that load stops before reading it.
        QVERIFY(writeBytes(work.filePath(u"QLR0007.his"_s), historyFile({record(1, 0, 1, wideString(u"r"))})));

        RecordingPrompter prompter;
        CUndoRedo history;
        bool loaded = true;
        {
            // Room for the records, far too little for a count believed.
            const AddressSpaceCap cap(qint64(256) << 20);
            QVERIFY(cap.active());
            // The cap lasts only for this block, so the checks below run without it.
            loaded = prompter.tell(HistoryFiles::load(m_work, 7, history)).ok;
        }
        QVERIFY(!loaded);
        QCOMPARE(prompter.messages, QStringList{QString::fromUtf16(Msg::UnexpectedFormat)});
        QCOMPARE(history.undoList().size(), qsizetype(kept));
        QVERIFY(history.redoList().isEmpty());

        // The redo file itself was sound.
        QVERIFY(prompter.tell(HistoryFiles::loadRedo(m_work, 7, history)));
        QCOMPARE(history.redoList().size(), 1);
        QVERIFY(QFile::remove(work.filePath(u"QLU0007.his"_s)));
        QVERIFY(QFile::remove(work.filePath(u"QLR0007.his"_s)));
    }

    // A count the file cannot hold reserves nothing. Under the cap above a
    // refused reservation passes unseen in a release build, so this one
    // counts the address space a believed count of twenty million would take
    // (some 800 MB, which the system would grant).
    void countIsNotBelieved()
    {
        const QString file = QDir(m_work).filePath(u"QLU0008.his"_s);
        QVERIFY(writeBytes(file, historyFile({record(1, 0, 1, wideString(u"a"))}, 20'000'000)));
        RecordingPrompter prompter;
        CUndoRedo history;
        // VmPeak never falls, so the difference bounds what loadUndo reserved. 64 MB is far below
        // what the claimed count would take.
        const qint64 peakBefore = peakAddressSpace();
        QVERIFY(peakBefore > 0);
        QVERIFY(!prompter.tell(HistoryFiles::loadUndo(m_work, 8, history)));
        QVERIFY(peakAddressSpace() - peakBefore < (qint64(64) << 20));
        // The one real record is kept, along with the format message.
        QCOMPARE(history.undoList().size(), 1);
        QCOMPARE(prompter.messages, QStringList{QString::fromUtf16(Msg::UnexpectedFormat)});
        QVERIFY(QFile::remove(file));
    }

    void resetEmptiesTheWorkFolderOnly()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QDir top(root.path());
        QVERIFY(top.mkpath(u"作業/下位"_s));
        QVERIFY(top.mkdir(u"外"_s));
        const QDir work(top.filePath(u"作業"_s));
        const QString outsideFile = top.filePath(u"外/大事な原稿.txt"_s);
        QVERIFY(writeBytes(outsideFile, "keep me"));
        // Program files, other files and a hidden file all sit in the work folder.
        for (const QString &name : {u"QLU0001.his"_s, u"メモ.txt"_s, u".隠し"_s, u"QuilloryTempFile.txt"_s})
            QVERIFY(writeBytes(work.filePath(name), "x"));
        QVERIFY(writeBytes(work.filePath(u"下位/中身.txt"_s), "inner"));
        // Links to a file, to a folder and to nothing: each link must be removed but not what it
        // points to.
        QVERIFY(QFile::link(outsideFile, work.filePath(u"原稿へのリンク"_s)));
        QVERIFY(QFile::link(top.filePath(u"外"_s), work.filePath(u"フォルダへのリンク"_s)));
        QVERIFY(QFile::link(top.filePath(u"どこにもない"_s), work.filePath(u"壊れたリンク"_s)));

        CUndoRedo history;
        FakeEditorPane editor;
        EditorState before = editor.state();
        editor.typeText(u"a"_s);
        history.recordChange(0, before, editor.state());
        editor.typeText(u"b"_s);
        // before is chained, so the second record follows the first. The undo then gives the redo
        // list something for clear to empty.
        history.recordChange(0, before, editor.state());
        QVERIFY(history.undoText(editor));

        history.clear();
        WorkFolder::removeFiles(work.path());
        QVERIFY(history.undoList().isEmpty());
        QVERIFY(history.redoList().isEmpty());
        // Only the real subfolder is left, and its file stays too.
        QCOMPARE(work.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{u"下位"_s});
        QCOMPARE(readBytes(work.filePath(u"下位/中身.txt"_s)), QByteArray("inner"));
        QCOMPARE(readBytes(outsideFile), QByteArray("keep me"));
        QCOMPARE(QDir(top.filePath(u"外"_s)).entryList(QDir::Files), QStringList{u"大事な原稿.txt"_s});

        // An empty folder name is not the current folder.
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(work.filePath(u"下位"_s)));
        // The current folder is the subfolder, so treating the empty name as it would delete
        // 中身.txt.
        WorkFolder::removeFiles(QString());
        QVERIFY(QDir::setCurrent(previous));
        QCOMPARE(readBytes(work.filePath(u"下位/中身.txt"_s)), QByteArray("inner"));
    }

    // A Work folder that is a link to another folder (the writer's own
    // manuscripts, say) is not emptied: nothing there is the program's.
    void workFolderThatIsALinkIsLeftAlone()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QDir top(root.path());
        QVERIFY(top.mkdir(u"原稿"_s));
        const QString manuscript = top.filePath(u"原稿/第一章.txt"_s);
        QVERIFY(writeBytes(manuscript, "keep me"));
        const QString work = top.filePath(u"Work"_s);
        // Work is a symbolic link to the folder of manuscripts.
        QVERIFY(QFile::link(top.filePath(u"原稿"_s), work));

        WorkFolder::removeFiles(work);

        QCOMPARE(readBytes(manuscript), QByteArray("keep me"));
    }

    void listings()
    {
        CUndoRedo history;
        // An empty history lists as an empty string.
        QCOMPARE(history.listTextUndo(), QString());
        QCOMPARE(history.listTextRedo(), QString());

        FakeEditorPane editor(u"0123456789"_s);
        editor.select(5, 5);
        EditorState before = editor.state();
        editor.typeText(u"x"_s);
        history.recordChange(0, before, editor.state());
        // The line break is typed after x with before chained, so it records s = 6 and e = 8, and
        // its CR LF shows inside the listing line.
        editor.typeText(u"\r\n"_s);
        history.recordChange(0, before, editor.state());
        editor.select(0, 2);
        before = editor.state();
        editor.typeText(u"改"_s);
        history.recordChange(0, before, editor.state());

        // Each record lists as its start, its end and its text, ending in CR LF, in list order.
        // The replacement at 0..2 gives the deletion of 01 followed by the insertion of 改.
        QCOMPARE(history.listTextUndo(),
                 u"s = 5  e = 6  x\r\n"
                 u"s = 6  e = 8  \r\n\r\n"
                 u"s = 0  e = 0  01\r\n"
                 u"s = 0  e = 1  改\r\n"_s);
        QVERIFY(history.undoText(editor));
        // The undone step's records list in redo-list order, with the insertion first.
        QCOMPARE(history.listTextRedo(), u"s = 0  e = 1  改\r\ns = 0  e = 0  01\r\n"_s);
        QCOMPARE(history.listTextUndo(), u"s = 5  e = 6  x\r\ns = 6  e = 8  \r\n\r\n"_s);

        QVERIFY(writeBytes(QDir(m_work).filePath(u"QLR0002.his"_s), historyFile({record(2, -1, -20, wideString(u"負"))})));
        // Loading item 2, which has only a redo file, empties the undo list. The redo record's
        // negative positions are listed as stored.
        QVERIFY(HistoryFiles::load(m_work, 2, history));
        QCOMPARE(history.listTextRedo(), u"s = -1  e = -20  負\r\n"_s);
        QCOMPARE(history.listTextUndo(), QString());
        QVERIFY(QFile::remove(QDir(m_work).filePath(u"QLR0002.his"_s)));
    }
};

QTEST_GUILESS_MAIN(TestTextHistory)
#include "tst_text_history.moc"
