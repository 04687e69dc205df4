/*
 * Checks the hierarchical text and hierarchical CSV formats of the outline store. The tests parse
 * decoded text into a CTreeList, compose a store back into text, and read and write real files in
 * a temporary directory with a given encoding code. Encoding 0 means automatic, then 1 Shift-JIS,
 * 2 UTF-8 and 3 UTF-16LE, as the names table in roundTrip_data lists them. Each `_data` slot
 * supplies rows that its slot fetches by column name. Results go through RecordingPrompter::tell,
 * which passes the result on and records its notices in `messages`, so each test can compare both
 * the outline and what the user was told.
 */
#include "FileBytes.h"
#include "Messages.h"
#include "RecordingPrompter.h"
#include "StoreTestAccess.h"
#include "io/CStringCode.h"
#include "io/HierCsvFile.h"
#include "io/HierTextFile.h"
#include "model/BodyText.h"
#include "model/CTreeList.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <climits>

using namespace Qt::StringLiterals;

namespace {

// Message texts built once from the UTF-16 message constants, so expected rows compare against
// exactly what the readers tell.
const QString tooDeep = QString::fromUtf16(Msg::TooDeep);
const QString notHierText = QString::fromUtf16(Msg::NotHierText);

// One line per item, "level|label|body", so a failing comparison shows
// which item differs and how.
QStringList dump(const CTreeList &store)
{
    QStringList rows;
    // Items come out in store order, so a reordered or dropped item shows as a shifted row.
    for (const TREE_ITEM &item : store.items())
        rows << u"%1|%2|%3"_s.arg(item.level).arg(store.labelOf(item), store.getBody(item.number));
    return rows;
}

// Builds the expected dump row from a body alone, deriving the label the same way the store does,
// so expectations never hand-write labels.
QString row(int level, const QString &body)
{
    return u"%1|%2|%3"_s.arg(level).arg(labelFromBody(body), body);
}

// Also what the store's own operations never produce (a level below 1), to
// see what the writers make of it.
void fill(CTreeList &store, const QList<int> &levels, const QStringList &bodies)
{
    // Levels and bodies pair by index; a mismatched table is a test-writing error, caught only in
    // debug builds.
    Q_ASSERT(levels.size() == bodies.size());
    // StoreTestAccess::appendRaw is used instead of appendItem so the levels in the table reach
    // the writers unchanged.
    for (qsizetype i = 0; i < levels.size(); ++i)
        StoreTestAccess::appendRaw(store, levels[i], bodies[i]);
}

// Stored as int in data columns; Text is 0 and Csv is 1, which roundTrip_data also uses as an
// index into its names table.
enum Kind { Text, Csv };

} // namespace

class TestHierFiles : public QObject
{
    Q_OBJECT

private slots:
    // ---- hierarchical text: decoded text -> outline

    void parseText_data()
    {
        // `ok` is the parse result's flag, and `messages` is every notice told, in order.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("outline");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("messages");

        // 252 full stops is one past the deepest level taken, so the two rows below straddle the
        // limit.
        const QString deep = QString(252, u'.');
        const QString deepest = QString(251, u'.');

        // The label is the first line without its dots, and the body keeps that line and every
        // following line until the next line that starts with a full stop.
        QTest::newRow("two items") << u".A\r\n本文\r\n..B\r\n"_s
                                   << QStringList{u"1|A|A\r\n本文\r\n"_s, u"2|B|B\r\n"_s} << true
                                   << QStringList();
        // The level is the count of leading full stops, here 3, and the label and body text after
        // them are empty.
        QTest::newRow("dots only") << u"...\r\n"_s << QStringList{u"3||\r\n"_s} << true << QStringList();
        QTest::newRow("space after dots stays in label")
            << u". A\r\n"_s << QStringList{u"1| A| A\r\n"_s} << true << QStringList();
        // Only a full stop in the first column starts an item; one after a space or mid-line is
        // body text.
        QTest::newRow("dot inside a line is text")
            << u".A\r\nx.y\r\n .z\r\n"_s << QStringList{u"1|A|A\r\nx.y\r\n .z\r\n"_s} << true
            << QStringList();
        QTest::newRow("empty") << QString() << QStringList() << true << QStringList();
        // The whole text is refused when it does not begin with a full stop, and nothing is
        // stored.
        QTest::newRow("first character not a full stop")
            << u"A\r\n.B\r\n"_s << QStringList() << false << QStringList{notHierText};
        QTest::newRow("leading blank line") << u"\r\n.B\r\n"_s << QStringList() << false
                                            << QStringList{notHierText};
        // The too-deep item is dropped together with its body line "lost". Parsing still succeeds,
        // tells tooDeep once, and keeps the items on both sides.
        QTest::newRow("252 dots left out, others kept")
            << u".a\r\n"_s + deep + u"x\r\nlost\r\n.c\r\n"_s
            << QStringList{u"1|a|a\r\n"_s, u"1|c|c\r\n"_s} << true << QStringList{tooDeep};
        QTest::newRow("251 dots kept") << deepest + u"x\r\n"_s << QStringList{u"251|x|x\r\n"_s} << true
                                       << QStringList();
    }
    void parseText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, outline);
        QFETCH(bool, ok);
        QFETCH(QStringList, messages);

        RecordingPrompter prompter;
        CTreeList store;
        // tell hands back the parse result, so its `ok` flag is compared after the notices are
        // recorded.
        QCOMPARE(prompter.tell(HierTextFile::parseHierText(store, text)).ok, ok);
        QCOMPARE(dump(store), outline);
        QCOMPARE(prompter.messages, messages);
    }

    // ---- hierarchical text: outline -> text, and back

    void composeText_data()
    {
        QTest::addColumn<QList<int>>("levels");
        QTest::addColumn<QStringList>("bodies");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("readBack");

        // Each item is written as one full stop per level followed by its body, and a body already
        // ending in CR LF is written as is.
        QTest::newRow("new document") << QList<int>{1} << QStringList{u"タイトル\r\n"_s} << u".タイトル\r\n"_s
                                      << QStringList{u"1|タイトル|タイトル\r\n"_s};
        // The writer adds CR LF after a body with no final break; otherwise "end" and "..B" would
        // form one line and the second item would be lost on reading.
        QTest::newRow("body without final break does not join the next")
            << QList<int>{1, 2} << QStringList{u"A\r\nend"_s, u"B\r\n"_s} << u".A\r\nend\r\n..B\r\n"_s
            << QStringList{u"1|A|A\r\nend\r\n"_s, u"2|B|B\r\n"_s};
        QTest::newRow("body without any break")
            << QList<int>{2, 1} << QStringList{u"abc"_s, u"d\r\n"_s} << u"..abc\r\n.d\r\n"_s
            << QStringList{u"2|abc|abc\r\n"_s, u"1|d|d\r\n"_s};
        // An empty body still gets its dots and a break, so the item survives the round trip with
        // an empty label.
        QTest::newRow("empty body keeps its level")
            << QList<int>{1, 1} << QStringList{QString(), u"x\r\n"_s} << u".\r\n.x\r\n"_s
            << QStringList{u"1||\r\n"_s, u"1|x|x\r\n"_s};
        // The parser also ends a line at a bare LF, so ".c" right after "b\n" starts a new item
        // and the body keeps its LF.
        QTest::newRow("body ending in LF unchanged")
            << QList<int>{3, 1} << QStringList{u"a\r\nb\n"_s, u"c\r\n"_s} << u"...a\r\nb\n.c\r\n"_s
            << QStringList{u"3|a|a\r\nb\n"_s, u"1|c|c\r\n"_s};
        // A level of 0 is written with one full stop, so it reads back as level 1.
        QTest::newRow("level below 1 written as 1")
            << QList<int>{1, 0} << QStringList{u"a\r\n"_s, u"z\r\n"_s} << u".a\r\n.z\r\n"_s
            << QStringList{u"1|a|a\r\n"_s, u"1|z|z\r\n"_s};
        QTest::newRow("empty outline") << QList<int>() << QStringList() << QString() << QStringList();
    }
    void composeText()
    {
        QFETCH(QList<int>, levels);
        QFETCH(QStringList, bodies);
        QFETCH(QString, text);
        QFETCH(QStringList, readBack);

        CTreeList store;
        fill(store, levels, bodies);
        // The composed text is parsed again below; it must be accepted with no notices and give
        // the readBack rows.
        const QString composed = HierTextFile::composeHierText(store);
        QCOMPARE(composed, text);

        RecordingPrompter prompter;
        CTreeList back;
        QVERIFY(prompter.tell(HierTextFile::parseHierText(back, composed)));
        QCOMPARE(dump(back), readBack);
        QCOMPARE(prompter.messages, QStringList());
    }

    // ---- hierarchical text: files, bytes as they are on disk

    void readTextFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The requested encoding code goes in, and `usedEncoding` is the code the reader reports
        // it actually used.
        QTest::addColumn<int>("encoding");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("usedEncoding");
        QTest::addColumn<QStringList>("outline");
        QTest::addColumn<QStringList>("messages");

        const QByteArray utf8 = QByteArray("\xEF\xBB\xBF") + u".見出し\r\n本文\r\n"_s.toUtf8();
        const QStringList utf8Outline{u"1|見出し|見出し\r\n本文\r\n"_s};

        // With automatic (0), the byte-order mark selects UTF-8, and the reader reports 2.
        QTest::newRow("UTF-8 with mark, automatic") << utf8 << 0 << true << 2 << utf8Outline << QStringList();
        QTest::newRow("UTF-8 with mark, UTF-8") << utf8 << 2 << true << 2 << utf8Outline << QStringList();
        // Forced to Shift-JIS, the mark is not removed, so the decoded text does not start with a
        // full stop and is refused. The code reported is the one asked for.
        QTest::newRow("UTF-8 with mark, Shift-JIS refused")
            << utf8 << 1 << false << 1 << QStringList() << QStringList{notHierText};
        // Reading from a file adds a break to a last line that lacks one.
        QTest::newRow("last line without break") << QByteArray(".A\r\nx") << 1 << true << 1
                                                 << QStringList{u"1|A|A\r\nx\r\n"_s} << QStringList();
        // Bare LF line ends in a file come back as CR LF inside bodies.
        QTest::newRow("bare LF line ends") << QByteArray(".A\nx\n..B\n") << 1 << true << 1
                                           << QStringList{u"1|A|A\r\nx\r\n"_s, u"2|B|B\r\n"_s}
                                           << QStringList();
        // An empty file is read successfully under automatic, and it reports Shift-JIS (1).
        QTest::newRow("empty file") << QByteArray() << 0 << true << 1 << QStringList() << QStringList();
        // A UTF-16 big-endian mark makes the read fail with code 0 and no notice told, which
        // differs from the notHierText refusal above.
        QTest::newRow("UTF-16 big endian is unreadable")
            << QByteArray("\xFE\xFF\x00.\x00" "A", 6) << 0 << false << 0 << QStringList() << QStringList();
    }
    void readTextFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, encoding);
        QFETCH(bool, ok);
        QFETCH(int, usedEncoding);
        QFETCH(QStringList, outline);
        QFETCH(QStringList, messages);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A non-ASCII file name, so path handling is part of every read here.
        const QString path = dir.filePath(u"階層テキスト.txt"_s);
        QVERIFY(writeBytes(path, bytes));

        RecordingPrompter prompter;
        CStringCode code;
        CTreeList store;
        // readHierText takes the store, the requested encoding code, the path and a CStringCode
        // converter, and returns both success and the encoding used.
        const OutlineRead read = prompter.tell(HierTextFile::readHierText(store, encoding, path, code));
        QCOMPARE(read.ok, ok);
        QCOMPARE(read.encoding, usedEncoding);
        QCOMPARE(dump(store), outline);
        QCOMPARE(prompter.messages, messages);
    }

    void readMissingFile_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("text") << int(Text);
        QTest::newRow("csv") << int(Csv);
    }
    void readMissingFile()
    {
        QFETCH(int, kind);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(u"ない.txt"_s);

        RecordingPrompter prompter;
        CStringCode code;
        CTreeList store;
        // The store is filled before the failing read, so the check below can show the read did
        // not clear it.
        store.appendItem(1, u"残る\r\n"_s);
        const OutlineRead read = kind == Text
                                     ? prompter.tell(HierTextFile::readHierText(store, 1, path, code))
                                     : prompter.tell(HierCsvFile::readHierCsv(store, 1, path, code));
        QVERIFY(!read.ok);
        // Nothing could be read, so nothing is replaced.
        QCOMPARE(dump(store), QStringList{u"1|残る|残る\r\n"_s});
    }

    // ---- hierarchical CSV: outline -> text

    void composeCsv_data()
    {
        QTest::addColumn<QList<int>>("levels");
        QTest::addColumn<QStringList>("bodies");
        QTest::addColumn<QString>("rows");

        // Each CSV row is level, label and the rest. With nothing after the label line, the row
        // ends in a bare trailing comma.
        QTest::newRow("new document") << QList<int>{1} << QStringList{u"タイトル\r\n"_s} << u"1,タイトル,\r\n"_s;
        QTest::newRow("line breaks of the rest removed")
            << QList<int>{1} << QStringList{u"A\r\nx\r\ny"_s} << u"1,A,xy\r\n"_s;
        // With no CR LF the label is empty and the whole body becomes the rest.
        QTest::newRow("no CR: empty label") << QList<int>{2} << QStringList{u"abc"_s} << u"2,,abc\r\n"_s;
        // Fields are neither quoted nor escaped, so commas in the body appear raw in the row.
        QTest::newRow("commas and quotes as they are")
            << QList<int>{1} << QStringList{u"a,b\r\n\"c\",d\r\n"_s} << u"1,a,b,\"c\",d\r\n"_s;
        QTest::newRow("empty body") << QList<int>{3} << QStringList{QString()} << u"3,,\r\n"_s;
        // A lone LF is removed from the label as well ("a\nb" becomes "ab"), so every item stays
        // on exactly one row.
        QTest::newRow("lone LF in the label does not split the row")
            << QList<int>{1, 2} << QStringList{u"a\nb\r\nc\n"_s, u"d\r\n"_s} << u"1,ab,c\r\n2,d,\r\n"_s;
        QTest::newRow("lone CR in the rest") << QList<int>{1} << QStringList{u"a\r\nb\rc"_s} << u"1,a,bc\r\n"_s;
        QTest::newRow("several items in order")
            << QList<int>{1, 2, 2, 251} << QStringList{u"一\r\n"_s, u"二\r\n"_s, u"三\r\n"_s, u"深\r\n"_s}
            << u"1,一,\r\n2,二,\r\n2,三,\r\n251,深,\r\n"_s;
    }
    void composeCsv()
    {
        QFETCH(QList<int>, levels);
        QFETCH(QStringList, bodies);
        QFETCH(QString, rows);

        CTreeList store;
        fill(store, levels, bodies);
        // Every composed CSV starts with the same fixed header line, which the readers later skip.
        QCOMPARE(HierCsvFile::composeHierCsv(store), u"階層,ラベル,本文\r\n"_s + rows);
    }

    // ---- hierarchical CSV: decoded text -> outline

    void parseCsv_data()
    {
        // There is no `ok` column because parseHierCsv returns only notices.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("outline");
        QTest::addColumn<QStringList>("messages");

        const QString header = u"階層,ラベル,本文\r\n"_s;
        QTest::newRow("new document") << header + u"1,タイトル,\r\n"_s << QStringList{u"1|タイトル|タイトル\r\n"_s}
                                      << QStringList();
        // A body is rebuilt as label, CR LF, then the rest, and the rest gets no final break.
        QTest::newRow("rest on one line") << header + u"1,A,xy\r\n"_s << QStringList{u"1|A|A\r\nxy"_s}
                                          << QStringList();
        QTest::newRow("empty label") << header + u"2,,abc\r\n"_s << QStringList{u"2||\r\nabc"_s}
                                     << QStringList();
        // Only the first two commas separate fields; any later comma stays in the rest.
        QTest::newRow("only two commas split") << header + u"1,a,b,c\r\n"_s << QStringList{u"1|a|a\r\nb,c"_s}
                                               << QStringList();
        // A blank row has level 0, which the store raises to 1, and it gives an item with an empty
        // label.
        QTest::newRow("blank line: level raised to 1")
            << header + u"\r\n"_s << QStringList{u"1||\r\n"_s} << QStringList();
        // With a single comma, the text after it is taken as the rest, not as the label.
        QTest::newRow("one comma: no rest") << header + u"2,ラベル\r\n"_s << QStringList{u"2||\r\nラベル"_s}
                                            << QStringList();
        // With no comma, the whole row is the rest and the level defaults to 0, which the store
        // raises to 1.
        QTest::newRow("no comma: no level field")
            << header + u"7\r\n"_s << QStringList{u"1||\r\n7"_s} << QStringList();
        QTest::newRow("only the header") << header << QStringList() << QStringList();
        QTest::newRow("header without break") << u"階層,ラベル,本文"_s << QStringList() << QStringList();
        // The first line is dropped whatever it holds, even when it looks like an item.
        QTest::newRow("any first line is skipped")
            << u"1,not,an item\r\n2,b,c\r\n"_s << QStringList{u"2|b|b\r\nc"_s} << QStringList();
        QTest::newRow("empty text") << QString() << QStringList() << QStringList();
        QTest::newRow("last row without break") << header + u"1,a,b\r\n2,c,d"_s
                                                << QStringList{u"1|a|a\r\nb"_s, u"2|c|c\r\nd"_s}
                                                << QStringList();
        QTest::newRow("too deep: message, others kept")
            << header + u"1,a,\r\n252,b,x\r\n2,c,\r\n"_s << QStringList{u"1|a|a\r\n"_s, u"2|c|c\r\n"_s}
            << QStringList{tooDeep};
        // levelFromField saturates at INT_MAX, so 4294967297 stays too deep instead of wrapping to
        // 1. Each such row tells tooDeep once and is dropped.
        QTest::newRow("level beyond int range is too deep, not wrapped")
            << header + u"99999999999,b,\r\n4294967297,c,\r\n"_s << QStringList()
            << QStringList{tooDeep, tooDeep};

        // The level field read like C's atoi, then raised to 1 by the store.
        const struct { const char *name; QString field; int level; } levels[] = {
            {"level: leading space, trailing junk", u" 12x"_s, 12},
            {"level: tab and newline-class space", u"\t\v7"_s, 7},
            {"level: minus", u"-3"_s, 1},
            {"level: letters", u"abc"_s, 1},
            {"level: plus", u"+2"_s, 2},
            {"level: sign alone", u"-"_s, 1},
            {"level: space inside", u"1 2"_s, 1},
            {"level: full-width digit is no digit", u"２"_s, 1},
            {"level: 251", u"251"_s, 251},
        };
        // Each field becomes a one-item CSV with label L and rest r, so only the level varies
        // between rows.
        for (const auto &c : levels)
            QTest::newRow(c.name) << header + c.field + u",L,r\r\n"_s
                                  << QStringList{u"%1|L|L\r\nr"_s.arg(c.level)} << QStringList();
    }
    void parseCsv()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, outline);
        QFETCH(QStringList, messages);

        RecordingPrompter prompter;
        CTreeList store;
        store.appendItem(1, u"前の文書\r\n"_s); // replaced, not appended to
        // The returned notices are only recorded, not checked against a flag; any item left over
        // from the previous document would show in the dump.
        prompter.tell(HierCsvFile::parseHierCsv(store, text));
        QCOMPARE(dump(store), outline);
        QCOMPARE(prompter.messages, messages);
    }

    void levelFromField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("level");
        // levelFromField returns 0 for an empty field and reads an optional sign and leading
        // digits, stopping at the first other character. Results beyond the int range clamp to
        // INT_MAX or INT_MIN.
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("negative") << u"-12abc"_s << -12;
        QTest::newRow("int max") << u"2147483647"_s << INT_MAX;
        QTest::newRow("above int max") << u"2147483648"_s << INT_MAX;
        QTest::newRow("int min") << u"-2147483648"_s << INT_MIN;
        QTest::newRow("below int min") << u"-99999999999999999999"_s << INT_MIN;
        // A second sign, or a space after the sign, leaves no digits to read, so the result is 0.
        QTest::newRow("two signs") << u"+-3"_s << 0;
        QTest::newRow("space after sign") << u"- 3"_s << 0;
    }
    void levelFromField()
    {
        QFETCH(QString, field);
        QFETCH(int, level);
        QCOMPARE(HierCsvFile::levelFromField(field), level);
    }

    // ---- both kinds through files, every encoding, read as written and
    //      automatically

    void roundTrip_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("writeEncoding");
        QTest::addColumn<int>("readEncoding");

        const char *kinds[] = {"text", "csv"};
        const char *encodings[] = {"auto", "Shift-JIS", "UTF-8", "UTF-16LE"};
        // Rows cover each kind, each concrete encoding 1 to 3, and a read both with that encoding
        // and with automatic (0), 12 rows in all.
        for (int kind : {Text, Csv})
            for (int enc : {1, 2, 3})
                for (int readEnc : {enc, 0})
                    QTest::addRow("%s %s read %s", kinds[kind], encodings[enc], encodings[readEnc])
                        << kind << enc << readEnc;
    }
    void roundTrip()
    {
        QFETCH(int, kind);
        QFETCH(int, writeEncoding);
        QFETCH(int, readEncoding);

        // Each body with what each kind gives back: the text file ends a body
        // with a line break, the CSV file keeps the label line and puts the
        // rest on one line.
        const struct { int level; QString body, asText, asCsv; } items[] = {
            {1, u"第一章　はじまり\r\n波ダッシュ～と丸数字①、髙島屋。\r\n二行目です。\r\n"_s,
             u"第一章　はじまり\r\n波ダッシュ～と丸数字①、髙島屋。\r\n二行目です。\r\n"_s,
             u"第一章　はじまり\r\n波ダッシュ～と丸数字①、髙島屋。二行目です。"_s},
            {2, u"\r\nラベルのない本文です。\r\n"_s, u"\r\nラベルのない本文です。\r\n"_s,
             u"\r\nラベルのない本文です。"_s},
            {3, u"カンマ,入りの見出し\r\nかな,カナ\r\n"_s, u"カンマ,入りの見出し\r\nかな,カナ\r\n"_s,
             u"カンマ\r\n入りの見出し,かな,カナ"_s},
            {2, u"改行のない本文"_s, u"改行のない本文\r\n"_s, u"\r\n改行のない本文"_s},
            {1, u"おわり\r\n"_s, u"おわり\r\n"_s, u"おわり\r\n"_s},
        };

        CTreeList store;
        QStringList expected;
        for (const auto &item : items) {
            // appendItem's result must not be negative, the value this test treats as success.
            QVERIFY(store.appendItem(item.level, item.body) >= 0);
            expected << row(item.level, kind == Text ? item.asText : item.asCsv);
        }

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // File names include ～ and ①, characters that must pass through file-name handling too.
        const QString path = dir.filePath(kind == Text ? u"階層テキスト～①.txt"_s : u"階層表～①.csv"_s);
        RecordingPrompter prompter;
        CStringCode code;
        QVERIFY(prompter.tell(kind == Text ? HierTextFile::writeHierText(store, writeEncoding, path, code)
                                           : HierCsvFile::writeHierCsv(store, writeEncoding, path, code)));

        CTreeList back;
        const OutlineRead read = kind == Text
                                     ? prompter.tell(HierTextFile::readHierText(back, readEncoding, path, code))
                                     : prompter.tell(HierCsvFile::readHierCsv(back, readEncoding, path, code));
        QVERIFY(read.ok);
        // Even an automatic read must name the encoding the file was written with, so each of
        // Shift-JIS, UTF-8 and UTF-16LE is recognized from the bytes alone.
        QCOMPARE(read.encoding, writeEncoding);
        QCOMPARE(dump(back), expected);
        // One prompter records both the write and the read, so neither step may tell anything.
        QCOMPARE(prompter.messages, QStringList());
    }

    // The bytes on disk for one small outline: the header, CR LF line ends and
    // the byte-order mark come through the encoder as the formats need them.
    void writtenBytes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QByteArray>("bytes");

        // UTF-8 files start with a byte-order mark. The first body "A\r\nb" gains its missing CR
        // LF before "..C".
        QTest::newRow("text UTF-8") << int(Text) << 2 << QByteArray("\xEF\xBB\xBF.A\r\nb\r\n..C\r\n");
        // Shift-JIS output has no mark, and for ASCII content it matches the text byte for byte.
        QTest::newRow("text Shift-JIS")
            << int(Text) << 1 << QByteArray(".A\r\nb\r\n..C\r\n");
        QTest::newRow("csv UTF-8")
            << int(Csv) << 2 << QByteArray("\xEF\xBB\xBF") + u"階層,ラベル,本文\r\n1,A,b\r\n2,C,\r\n"_s.toUtf8();
        QTest::newRow("csv Shift-JIS")
            << int(Csv) << 1
            << QByteArray("\x8A\x4B\x91\x77,\x83\x89\x83\x78\x83\x8B,\x96\x7B\x95\xB6\r\n1,A,b\r\n2,C,\r\n");
    }
    void writtenBytes()
    {
        QFETCH(int, kind);
        QFETCH(int, encoding);
        QFETCH(QByteArray, bytes);

        CTreeList store;
        // The first body lacks a final break, which shows how each writer handles it: CR LF added
        // in the text file, and the rest "b" in the CSV row.
        store.appendItem(1, u"A\r\nb"_s);
        store.appendItem(2, u"C\r\n"_s);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(u"書き出し"_s);
        CStringCode code;
        QVERIFY(kind == Text ? HierTextFile::writeHierText(store, encoding, path, code)
                             : HierCsvFile::writeHierCsv(store, encoding, path, code));
        QCOMPARE(readBytes(path), bytes);
    }

    // A refused write is reported as a failure and leaves the old file.
    void writeFailure_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QString>("body");
        for (int kind : {Text, Csv}) {
            const char *name = kind == Text ? "text" : "csv";
            // Automatic (0) is refused as a write encoding.
            QTest::addRow("%s automatic", name) << kind << 0 << u"a\r\n"_s;
            // An emoji has no Shift-JIS form, so the write is refused rather than written lossily.
            QTest::addRow("%s emoji in Shift-JIS", name) << kind << 1 << u"絵文字\r\n😀\r\n"_s;
        }
    }
    void writeFailure()
    {
        QFETCH(int, kind);
        QFETCH(int, encoding);
        QFETCH(QString, body);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(u"既存の文書"_s);
        const QByteArray old("old contents\r\n");
        QVERIFY(writeBytes(path, old));

        CTreeList store;
        store.appendItem(1, body);
        RecordingPrompter prompter;
        CStringCode code;
        QVERIFY(!prompter.tell(kind == Text ? HierTextFile::writeHierText(store, encoding, path, code)
                                            : HierCsvFile::writeHierCsv(store, encoding, path, code)));
        // The existing file must still hold its old bytes after the refused write.
        QCOMPARE(readBytes(path), old);
        // Exactly one save-error notice is told per refused write.
        QCOMPARE(prompter.messages, QStringList{QString::fromUtf16(Msg::TextSaveError)});
    }

    // Every item too deep to take is told once, in file order, and the
    // items around it stay in theirs.
    void eachTooDeepItemIsToldInOrder()
    {
        CTreeList text;
        // Two too-deep items, at 253 and 300 full stops, sit between kept items to check that
        // notices and survivors both keep file order.
        const FileResult parsed = HierTextFile::parseHierText(
            text, u".a\r\n"_s + QString(253, u'.') + u"x\r\n.b\r\n"_s + QString(300, u'.') + u"y\r\n"_s);
        QVERIFY(parsed.ok);
        QCOMPARE(parsed.notices.texts(), (QStringList{tooDeep, tooDeep}));
        QCOMPARE(dump(text), (QStringList{row(1, u"a\r\n"_s), row(1, u"b\r\n"_s)}));

        CTreeList csv;
        // The first line "h" is skipped as the header; the rows at 300 and 252 are dropped,
        // leaving only level 1.
        const Notices notices = HierCsvFile::parseHierCsv(csv, u"h\r\n300,a,b\r\n1,c,d\r\n252,e,f\r\n"_s);
        QCOMPARE(notices.texts(), (QStringList{tooDeep, tooDeep}));
        QCOMPARE(dump(csv), QStringList{row(1, u"c\r\nd"_s)});

        // A text that is no hierarchical text says so and nothing else.
        CTreeList other;
        // A refused text gives exactly one notHierText and no other notice.
        const FileResult refused = HierTextFile::parseHierText(other, u"x\r\n"_s);
        QVERIFY(!refused.ok);
        QCOMPARE(refused.notices.texts(), QStringList{notHierText});
    }
};

// The tests need no widgets, so they run under a non-GUI application object.
QTEST_GUILESS_MAIN(TestHierFiles)
#include "tst_hier_files.moc"
