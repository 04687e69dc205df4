/*
 * Tests, with Qt Test, the CR LF text mirror that the editor widget's changes are applied to, and
 * the text search that runs over such text. Helpers in the anonymous namespace work out widget
 * sizes and position maps the slow way, by walking the text, so the breaks the mirror keeps can be
 * checked after a reset or a change. Each data function fills named columns, and the slot of the
 * same name fetches them row by row. The mirror tests follow the order reset, apply, recycle of
 * the old buffer, then the next apply. The search tests check what find, findNext and replaceAll
 * return and what they remember for later.
 */
#include "text/CrLfText.h"
#include "text/TextSearch.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The widget's view of a CR LF text: a line break is one unit.
QString widgetView(const QString &text)
{
    // Only CR LF pairs fold, and a lone CR or LF keeps its one unit, so "a\r\nb" gives "a\nb", of
    // size 3.
    return QString(text).replace(u"\r\n"_s, u"\n"_s);
}

// Positions worked out the slow way, for comparing with the kept ones:
// the text position of every widget position.
QList<qint32> textPositionsOf(const QString &text)
{
    // The list has one entry more than there are widget units, and the last entry is text.size();
    // for "x\r\n" it is {0, 1, 3}.
    QList<qint32> out;
    qsizetype i = 0;
    for (;;) {
        out.append(qint32(i));
        if (i >= text.size())
            return out;
        // A CR followed by an LF is stepped over as one unit; the bound check keeps a trailing CR
        // from reading past the end.
        i += (i + 1 < text.size() && text.at(i) == u'\r' && text.at(i + 1) == u'\n') ? 2 : 1;
    }
}

// Whether `mirror` maps positions as a mirror freshly given its text does.
QString mappingProblem(const CrLfText &mirror)
{
    // Returns an empty string when every check agrees, and otherwise a message, which QCOMPARE
    // against QString() prints on failure.
    const QString &text = mirror.text();
    const QList<qint32> expected = textPositionsOf(text);
    if (mirror.widgetSize() != expected.size() - 1)
        return u"widget size %1, expected %2"_s.arg(mirror.widgetSize()).arg(expected.size() - 1);
    // lineBreaks is compared with the count of CR LF pairs only, not of lone CRs or LFs.
    if (mirror.lineBreaks() != text.count(u"\r\n"_s))
        return u"%1 breaks, expected %2"_s.arg(mirror.lineBreaks()).arg(text.count(u"\r\n"_s));
    for (qsizetype w = 0; w < expected.size(); ++w) {
        if (mirror.textPosition(w) != expected.at(w))
            return u"textPosition(%1) = %2, expected %3"_s.arg(w).arg(mirror.textPosition(w)).arg(expected.at(w));
        // Both directions are checked, so each map must undo the other at every widget position,
        // the end included.
        if (mirror.widgetPosition(expected.at(w)) != w)
            return u"widgetPosition(%1) = %2, expected %3"_s.arg(expected.at(w)).arg(mirror.widgetPosition(expected.at(w))).arg(w);
    }
    return {};
}

} // namespace

// QTest runs each slot once per row of the table that its _data slot fills.
class TestEditorText : public QObject
{
    Q_OBJECT

private slots:
    void lineBreaksBecomeCrLf_data();
    void lineBreaksBecomeCrLf();
    void positionsAroundLineBreaks_data();
    void positionsAroundLineBreaks();
    void widgetChanges_data();
    void widgetChanges();
    void changeThatChangesNothing();
    void nextChangeReusesAFreeBuffer();

    void find_data();
    void find();
    void findRemembersTheSearch();
    void selectionIs_data();
    void selectionIs();
    void replaceAll_data();
    void replaceAll();
};

// Every row's out holds only CR LF breaks, so it doubles as an input that must come back
// unchanged.
void TestEditorText::lineBreaksBecomeCrLf_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");

    QTest::newRow("none") << u"春の朝"_s << u"春の朝"_s;
    QTest::newRow("CR LF stays") << u"a\r\nb\r\n"_s << u"a\r\nb\r\n"_s;
    QTest::newRow("lone CR") << u"a\rb"_s << u"a\r\nb"_s;
    QTest::newRow("lone LF") << u"a\nb"_s << u"a\r\nb"_s;
    QTest::newRow("CR CR LF") << u"a\r\r\nb"_s << u"a\r\n\r\nb"_s;
    // LF then CR is not a pair: each is a break of its own, so the text gets two CR LFs.
    QTest::newRow("LF CR") << u"a\n\rb"_s << u"a\r\n\r\nb"_s;
    QTest::newRow("trailing CR") << u"ab\r"_s << u"ab\r\n"_s;
    QTest::newRow("leading LF") << u"\nab"_s << u"\r\nab"_s;
    QTest::newRow("paragraph separator") << u"a\u2029b"_s << u"a\r\nb"_s;
    QTest::newRow("frame marks") << u"a\uFDD0b\uFDD1c"_s << u"a\r\nb\r\nc"_s;
    // Kept as they are: not paragraph breaks of the widget.
    QTest::newRow("line separator, NUL") << QString::fromUtf16(u"a\u2028b\0c", 5)
                                         << QString::fromUtf16(u"a\u2028b\0c", 5);
}

void TestEditorText::lineBreaksBecomeCrLf()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(CrLfText::withCrLf(in), out);
    // Converting a second time must change nothing more.
    QCOMPARE(CrLfText::withCrLf(out), out);
}

void TestEditorText::positionsAroundLineBreaks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<qint32>>("textPositions");

    // The text position of each widget position, from 0 to the end.
    QTest::newRow("empty") << QString() << QList<qint32>{0};
    QTest::newRow("no breaks") << u"abc"_s << QList<qint32>{0, 1, 2, 3};
    // Each break moves the text position on by two while the widget position moves by one: 2, then
    // 4, then 6.
    QTest::newRow("two breaks in a row") << u"ab\r\n\r\ncd"_s << QList<qint32>{0, 1, 2, 4, 6, 7, 8};
    QTest::newRow("break first") << u"\r\nx"_s << QList<qint32>{0, 2, 3};
    QTest::newRow("break last") << u"x\r\n"_s << QList<qint32>{0, 1, 3};
    QTest::newRow("only breaks") << u"\r\n\r\n\r\n"_s << QList<qint32>{0, 2, 4, 6};
    // The surrogate pair stays two units on both sides; only CR LF is folded.
    QTest::newRow("surrogate pair") << u"\U0001F600\r\n"_s << QList<qint32>{0, 1, 2, 4};
    // Not a pair: one unit each, as the old walk over the text counts them.
    QTest::newRow("lone CR and lone LF") << u"a\rb\nc\r\nd"_s << QList<qint32>{0, 1, 2, 3, 4, 5, 7, 8};
}

// Checks the text kept by reset, the round trip of both maps, positions inside a pair, and
// clamping at both ends.
void TestEditorText::positionsAroundLineBreaks()
{
    QFETCH(QString, text);
    QFETCH(QList<qint32>, textPositions);

    CrLfText mirror;
    mirror.reset(text);
    QCOMPARE(mirror.text(), text);
    QCOMPARE(mirror.widgetSize(), textPositions.size() - 1);
    for (qsizetype w = 0; w < textPositions.size(); ++w) {
        QCOMPARE(mirror.textPosition(w), textPositions.at(w));
        QCOMPARE(mirror.widgetPosition(textPositions.at(w)), w);
    }
    // Between a CR and its LF: the end of that line.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        // Position i + 1 is the LF of a pair and must map to the same widget position as its CR.
        if (text.at(i) == u'\r' && text.at(i + 1) == u'\n')
            QCOMPARE(mirror.widgetPosition(qint32(i + 1)), mirror.widgetPosition(qint32(i)));
    }
    // Outside the text: clamped.
    QCOMPARE(mirror.textPosition(-5), 0);
    // Past the end, textPosition gives the text size and widgetPosition gives the widget size.
    QCOMPARE(mirror.textPosition(textPositions.size() + 10), textPositions.constLast());
    QCOMPARE(mirror.widgetPosition(-1), 0);
    QCOMPARE(mirror.widgetPosition(qint32(text.size() + 10)), textPositions.size() - 1);
}

// The start and oldEnd columns are text positions in the old text.
void TestEditorText::widgetChanges_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("oldEnd");

    // Widget units in `from` and `removed`; the start and old end in the text.
    QTest::newRow("letter after a break") << u"ab\r\ncd"_s << 3 << 0 << u"x"_s << u"ab\r\nxcd"_s << 4 << 4;
    QTest::newRow("Enter") << u"ab\r\ncd"_s << 1 << 0 << u"\r\n"_s << u"a\r\nb\r\ncd"_s << 1 << 1;
    QTest::newRow("Enter at the end") << u"ab"_s << 2 << 0 << u"\r\n"_s << u"ab\r\n"_s << 2 << 2;
    // Widget unit 2 is the break, text 2 to 4, so removing one unit takes away both the CR and the
    // LF.
    QTest::newRow("Backspace over a break") << u"ab\r\ncd"_s << 2 << 1 << QString() << u"abcd"_s << 2 << 4;
    // Widget units 1 to 4 are two breaks and b, which is text 1 to 6.
    QTest::newRow("two breaks and a letter") << u"a\r\n\r\nb"_s << 1 << 3 << QString() << u"a"_s << 1 << 6;
    QTest::newRow("everything") << u"\r\nab\r\n"_s << 0 << 4 << QString() << QString() << 0 << 6;
    // Widget units 2 to 6 are 朝, the break, 窓 and を, which is text 2 to 7; the CR LF after を
    // stays.
    QTest::newRow("across breaks, a break put in")
        << u"春の朝\r\n窓を\r\n開けた"_s << 2 << 4 << u"夜\r\n"_s << u"春の夜\r\n\r\n開けた"_s << 2 << 7;
    // Widget position 2 is text 3, between the two breaks, so start and oldEnd are both 3.
    QTest::newRow("lines pasted between breaks")
        << u"a\r\n\r\nb"_s << 2 << 0 << u"x\r\ny\r\n"_s << u"a\r\nx\r\ny\r\n\r\nb"_s << 3 << 3;
    // The removal stops at the end of the text, so oldEnd is 4, the text size.
    QTest::newRow("more removed than there is") << u"ab\r\n"_s << 1 << 9 << QString() << u"a"_s << 1 << 4;
    // A lone CR and a lone LF are one unit each; taking away what lies
    // between them makes them a pair.
    QTest::newRow("lone CR and LF meet") << u"a\rZ\nb"_s << 2 << 1 << QString() << u"a\r\nb"_s << 2 << 3;
    QTest::newRow("letter at the end, after a break")
        << u"a\r\nb"_s << 3 << 0 << u"c"_s << u"a\r\nbc"_s << 4 << 4;
}

void TestEditorText::widgetChanges()
{
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, removed);
    QFETCH(QString, inserted);
    QFETCH(QString, expected);
    QFETCH(int, start);
    QFETCH(int, oldEnd);

    CrLfText mirror;
    mirror.reset(text);
    // The revision is read before the change so the test can check that apply moves it.
    const quint64 revision = mirror.revision();
    // apply takes widget units and reports the change in text positions, with the whole old text
    // in before.
    CrLfText::Change change = mirror.apply(from, removed, inserted);
    QVERIFY(change.changed);
    QCOMPARE(mirror.text(), expected);
    QCOMPARE(change.before, text);
    QCOMPARE(change.start, start);
    QCOMPARE(change.oldEnd, oldEnd);
    // newEnd counts the insertion as given, since each row's insertion already uses CR LF.
    QCOMPARE(change.newEnd, start + inserted.size());
    QVERIFY(mirror.revision() != revision);
    // The breaks kept change by change are those of the new text.
    QCOMPARE(mappingProblem(mirror), QString());
    // The widget size must also match a plain fold of the expected text.
    QCOMPARE(mirror.widgetSize(), widgetView(expected).size());

    // And the next change works from them.
    mirror.recycle(std::move(change.before));
    // Appending at the widget end uses the breaks kept through the first change, after the old
    // buffer has gone back through recycle.
    const qsizetype end = mirror.widgetSize();
    QVERIFY(mirror.apply(end, 0, u"\r\nz"_s).changed);
    QCOMPARE(mirror.text(), expected + u"\r\nz"_s);
    QCOMPARE(mappingProblem(mirror), QString());
}

void TestEditorText::changeThatChangesNothing()
{
    // The widget reports composition and format changes as the same text
    // going and coming.
    CrLfText mirror;
    mirror.reset(u"ab\r\ncd"_s);
    const quint64 revision = mirror.revision();
    // Widget units 1 to 4 are b, the break and c, and are replaced by the same text; an empty
    // insertion at the end is no change either.
    QVERIFY(!mirror.apply(1, 3, u"b\r\nc"_s).changed);
    QVERIFY(!mirror.apply(6, 0, QString()).changed);
    QCOMPARE(mirror.text(), u"ab\r\ncd"_s);
    // With nothing changed, the revision stays as it was.
    QCOMPARE(mirror.revision(), revision);
}

void TestEditorText::nextChangeReusesAFreeBuffer()
{
    // Positions 5 to 8 all lie in the run of あ before the only break, so they are the same in
    // widget units and in text positions.
    const QString body = QString(100000, u'あ') + u"\r\n"_s + QString(1000, u'x');
    CrLfText mirror;
    // A copy of its own, as the widget's text is.
    mirror.reset(QString(body.constData(), body.size()));

    // A change makes a buffer with room to grow; once free, it takes the
    // change after next.
    CrLfText::Change first = mirror.apply(5, 0, u"a"_s);
    // The address of the buffer that the first change wrote.
    const QChar *roomy = mirror.text().constData();
    mirror.recycle(std::move(first.before));
    // second.before shares the roomy buffer, and recycling it frees that buffer for the third
    // change.
    CrLfText::Change second = mirror.apply(6, 0, u"b"_s);
    mirror.recycle(std::move(second.before));
    CrLfText::Change third = mirror.apply(7, 0, u"c"_s);
    // Two buffers take turns, so the third change lands back in the buffer the first change made.
    QCOMPARE(mirror.text().constData(), roomy);
    QCOMPARE(mirror.text(), body.left(5) + u"abc"_s + body.mid(5));

    // A buffer somebody still holds (a history snapshot) is never written.
    const QString held = third.before;
    // held shares third.before's data, so the buffer handed back is not free and the fourth change
    // must write somewhere else.
    mirror.recycle(std::move(third.before));
    CrLfText::Change fourth = mirror.apply(8, 0, u"d"_s);
    // The snapshot still reads as the text after the second change.
    QCOMPARE(held, body.left(5) + u"ab"_s + body.mid(5));
    QCOMPARE(mirror.text(), body.left(5) + u"abcd"_s + body.mid(5));
    QCOMPARE(mappingProblem(mirror), QString());

    // A new text lets go of the spare buffer.
    mirror.recycle(std::move(fourth.before));
    // Applying after the reset still works on the new text.
    mirror.reset(u"x"_s);
    QVERIFY(mirror.apply(1, 0, u"y"_s).changed);
    QCOMPARE(mirror.text(), u"xy"_s);
}

void TestEditorText::find_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selectionStart");
    QTest::addColumn<int>("selectionEnd");
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("down");
    QTest::addColumn<int>("found");

    // B is at 1, b at 6, C at 7, the breaks at 3 and 8, and a last b at 10; the size is 11.
    const QString abc = u"aBc\r\nabC\r\nb"_s;
    QTest::newRow("down, any case") << abc << 0 << 0 << u"b"_s << false << true << 1;
    QTest::newRow("down, case") << abc << 0 << 0 << u"b"_s << true << true << 6;
    QTest::newRow("down from a selection skips it") << abc << 1 << 2 << u"b"_s << false << true << 6;
    // After position 9 only b is left, so the search goes round to the start and finds aBc at 0.
    QTest::newRow("down wraps") << abc << 9 << 9 << u"abc"_s << false << true << 0;
    // The only uppercase B is the selected one, and it is found again after wrapping.
    QTest::newRow("down finds only itself") << abc << 1 << 2 << u"B"_s << true << true << 1;
    QTest::newRow("up") << abc << 9 << 9 << u"B"_s << false << false << 6;
    QTest::newRow("up, case") << abc << 9 << 9 << u"B"_s << true << false << 1;
    QTest::newRow("up from a selection skips it") << abc << 6 << 7 << u"b"_s << false << false << 1;
    // Going up from 0 wraps to the end, where the last lowercase b is at 10.
    QTest::newRow("up wraps") << abc << 0 << 0 << u"b"_s << true << false << 10;
    QTest::newRow("none") << abc << 0 << 0 << u"z"_s << false << true << -1;
    QTest::newRow("empty") << abc << 0 << 0 << QString() << false << true << -1;
    // の is at 1 and 7, the breaks are at 2 and 8, and 朝 is at 4 and 10.
    const QString spring = u"春の\r\n朝 春の\r\n朝"_s;
    QTest::newRow("LF for the text's CR LF") << spring << 0 << 0 << u"の\n朝"_s << true << true << 1;
    // The selection 1 to 5 covers the first match, so the search down starts at 5 and finds the
    // second one at 7.
    QTest::newRow("CR for the text's CR LF") << spring << 1 << 5 << u"の\r朝"_s << true << true << 7;
    // Going up from 7, a bare LF matches the CR LF at 2.
    QTest::newRow("a break alone, up") << spring << 7 << 7 << u"\n"_s << true << false << 2;
}

void TestEditorText::find()
{
    QFETCH(QString, text);
    QFETCH(int, selectionStart);
    QFETCH(int, selectionEnd);
    QFETCH(QString, what);
    QFETCH(bool, matchCase);
    QFETCH(bool, down);
    QFETCH(int, found);

    TextSearch search;
    const TextSearch::Match match = search.find(text, selectionStart, selectionEnd, what, matchCase, down);
    QCOMPARE(match.found(), found >= 0);
    if (found < 0)
        return;
    QCOMPARE(match.start, found);
    // The search text is folded to CR LF first, so a match that holds a break spans two units for
    // it.
    const QString asInText = CrLfText::withCrLf(what);
    QCOMPARE(match.end, found + asInText.size());
    // The matched slice must equal the folded search text under the same case rule.
    QCOMPARE(text.mid(match.start, match.end - match.start).compare(asInText, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive), 0);
}

void TestEditorText::findRemembersTheSearch()
{
    // b is at 1, B at 5, and the breaks at 2 and 6; the size is 10.
    const QString text = u"ab\r\nAB\r\nab"_s;
    TextSearch search;
    QVERIFY(search.what().isEmpty());
    QVERIFY(!search.findNext(text, 0, 0).found());

    // Going up from the end in any case, the last B with its break is at 5, and the search text is
    // stored folded.
    QCOMPARE(search.find(text, 10, 10, u"B\n"_s, false, false).start, 5);
    QCOMPARE(search.what(), u"B\r\n"_s);
    QVERIFY(!search.matchCase());
    QVERIFY(!search.down());
    // Find Next goes the same way: up from the match, round past the start.
    QCOMPARE(search.findNext(text, 5, 8).start, 1);
    // Nothing lies above 1, so the search wraps from the end back to 5.
    QCOMPARE(search.findNext(text, 1, 4).start, 5);

    // An empty search finds nothing and forgets nothing; one that finds
    // nothing is remembered.
    QVERIFY(!search.find(text, 0, 0, QString(), true, true).found());
    // The empty search leaves the remembered text as it was.
    QCOMPARE(search.what(), u"B\r\n"_s);
    QVERIFY(!search.find(text, 0, 0, u"zz"_s, true, true).found());
    QCOMPARE(search.what(), u"zz"_s);
    QVERIFY(search.matchCase());
    QVERIFY(search.down());
}

void TestEditorText::selectionIs_data()
{
    QTest::addColumn<int>("selectionStart");
    QTest::addColumn<int>("selectionEnd");
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("is");

    // In "aB\r\ncd"
    QTest::newRow("same") << 0 << 2 << u"aB"_s << true << true;
    QTest::newRow("other case") << 0 << 2 << u"ab"_s << false << true;
    QTest::newRow("other case, matching case") << 0 << 2 << u"ab"_s << true << false;
    QTest::newRow("longer than the selection") << 0 << 1 << u"aB"_s << false << false;
    QTest::newRow("nothing selected") << 2 << 2 << u"aB"_s << false << false;
    // The selection 1 to 5 is B, CR LF and c, which the folded search text matches.
    QTest::newRow("with its line break") << 1 << 5 << u"B\nc"_s << true << true;
    QTest::newRow("empty") << 2 << 2 << QString() << false << false;
    // A selection that reaches past the six-unit text is not a match.
    QTest::newRow("outside the text") << 4 << 9 << u"cd"_s << false << false;
}

void TestEditorText::selectionIs()
{
    QFETCH(int, selectionStart);
    QFETCH(int, selectionEnd);
    QFETCH(QString, what);
    QFETCH(bool, matchCase);
    QFETCH(bool, is);
    QCOMPARE(TextSearch::selectionIs(u"aB\r\ncd"_s, selectionStart, selectionEnd, what, matchCase), is);
}

void TestEditorText::replaceAll_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("with");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<QList<qsizetype>>("starts");
    QTest::addColumn<QString>("after");

    // In this text X is at 1 and 7 and x is at 3, and any case finds all three.
    QTest::newRow("any case") << u"aXbxc\r\nX 置換"_s << u"X"_s << u"[&]"_s << false
                              << QList<qsizetype>{1, 3, 7} << u"a[&]b[&]c\r\n[&] 置換"_s;
    QTest::newRow("matching case, by nothing") << u"aXbxc\r\nX 置換"_s << u"X"_s << QString() << true
                                               << QList<qsizetype>{1, 7} << u"abxc\r\n 置換"_s;
    // Matches are taken left to right without overlap, at 0 and 2, and one a is left over.
    QTest::newRow("no overlaps") << u"aaaaa"_s << u"aa"_s << u"b"_s << true << QList<qsizetype>{0, 2}
                                 << u"bba"_s;
    // Only matches in the old text count, so the a's that the replacement adds are not matched
    // again.
    QTest::newRow("replacement holds the searched text")
        << u"a.a"_s << u"a"_s << u"aa"_s << true << QList<qsizetype>{0, 2} << u"aa.aa"_s;
    // The search and the replacement are both folded: each match spans 4 units, and each
    // replacement ends in a CR LF.
    QTest::newRow("breaks in both, as CR LF")
        << u"春の\r\n朝 春の\r\n朝"_s << u"の\n朝"_s << u"の\r朝\n"_s << true << QList<qsizetype>{1, 7}
        << u"春の\r\n朝\r\n 春の\r\n朝\r\n"_s;
    QTest::newRow("none") << u"abc"_s << u"z"_s << u"y"_s << false << QList<qsizetype>{} << u"abc"_s;
}

void TestEditorText::replaceAll()
{
    QFETCH(QString, text);
    QFETCH(QString, what);
    QFETCH(QString, with);
    QFETCH(bool, matchCase);
    QFETCH(QList<qsizetype>, starts);
    QFETCH(QString, after);

    TextSearch search;
    // The result holds the match starts in the old text, the folded search size, the folded
    // replacement and a caret.
    const TextSearch::Replacement r = search.replaceAll(text, what, with, matchCase);
    QCOMPARE(r.starts, starts);
    QCOMPARE(r.whatSize, CrLfText::withCrLf(what).size());
    QCOMPARE(r.with, CrLfText::withCrLf(with));
    // Made as the pane makes it: from the last match back to the first.
    QString made = text;
    // Going from the last match back keeps the earlier starts valid, since each replacement moves
    // only the text after it.
    for (qsizetype i = r.starts.size() - 1; i >= 0; --i)
        made.replace(r.starts.at(i), r.whatSize, r.with);
    QCOMPARE(made, after);
    if (!starts.isEmpty()) {
        // The caret right after the last replacement: what follows it is
        // what followed the last match.
        QVERIFY(made.left(r.caret).endsWith(r.with));
        // The caret is a position in the new text, so what lies after it is the old text after the
        // last match.
        QCOMPARE(made.mid(r.caret), text.mid(r.starts.constLast() + r.whatSize));
    }
    // Find Next looks for the same, down.
    QCOMPARE(search.what(), CrLfText::withCrLf(what));
    QCOMPARE(search.matchCase(), matchCase);
    QVERIFY(search.down());

    // An empty search replaces nothing and is not remembered.
    QVERIFY(search.replaceAll(text, QString(), with, matchCase).starts.isEmpty());
    // The search text from the earlier call is still remembered.
    QCOMPARE(search.what(), CrLfText::withCrLf(what));
}

// Runs the slots without creating an application object.
QTEST_APPLESS_MAIN(TestEditorText)
#include "tst_editor_text.moc"
