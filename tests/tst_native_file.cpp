/*
 * Tests how NativeFile reads and writes the outline format, using file images built by hand with
 * the ArchiveBytes.h helpers rather than with the code under test. Each image is a header (magic
 * string record, format number, current item, item count), then one 32-bit level and one string
 * record per item. Tests check the writer's exact bytes, every length-prefix form the reader
 * accepts, how levels are clamped or refused, truncated and oversized input, non-regular files,
 * permissions, and saves that fail midway. RecordingPrompter::tell records the notices of each
 * FileResult and passes the result on; all files live in one temporary directory per test object.
 */
#include "AddressSpaceCap.h"
#include "ArchiveBytes.h"
#include "FileBytes.h"
#include "RecordingPrompter.h"
#include "io/InputFile.h"
#include "io/NativeFile.h"
#include "model/CTreeList.h"
#include "Messages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// File images are built by hand (with ArchiveBytes.h), so that the tests do
// not share the code under test.

struct Record
{
    // The level is written as a raw 32-bit value, so tests can store levels the reader must clamp
    // or refuse.
    qint32 level;
    // The string record includes its own marker and length prefix, so any prefix form, valid or
    // not, can be built.
    QByteArray string; // a whole string record
};

// `count` defaults to the number of records given.
QByteArray image(const QList<Record> &records, std::optional<qint32> count = {},
                 qint32 formatNumber = 12000)
{
    // With this magic the header is 50 bytes: a 38-byte magic record (4 bytes of marker and
    // length, then 34 bytes of UTF-16), followed by three 4-byte fields. The current item is
    // always 0 here.
    QByteArray b = wideString(u"Quilolry DataFile") + le32(formatNumber) + le32(0)
        + le32(count.value_or(qint32(records.size())));
    for (const Record &r : records)
        b += le32(r.level) + r.string;
    return b;
}

QString message(const char16_t *text, const QString &path = {})
{
    // Texts without a %1 are returned as they are instead of being passed through arg.
    return path.isEmpty() ? QString::fromUtf16(text) : QString::fromUtf16(text).arg(path);
}

QList<qint32> levelsOf(const CTreeList &store)
{
    QList<qint32> levels;
    for (const TREE_ITEM &item : store.items())
        levels.append(item.level);
    return levels;
}

QStringList bodiesOf(const CTreeList &store)
{
    QStringList bodies;
    for (const TREE_ITEM &item : store.items())
        bodies.append(store.getBody(item.number));
    return bodies;
}

// A body of `length` code units with Japanese text, a NUL and line breaks,
// so that nothing short of a full copy reads it back equal.
QString bodyOfLength(qsizetype length)
{
    QString s;
    s.reserve(length);
    // The _s literal takes its length from the literal itself, so the embedded NUL and the "x"
    // after it stay in the pattern.
    static const QString pattern = u"見出し\r\n本文の行\0x\r\n"_s;
    // The pattern is 13 code units long. For a length of 20, two copies make 26 units, which are
    // then truncated to 20.
    while (s.size() < length)
        s += pattern;
    s.truncate(length);
    return s;
}

// A large outline of every record form, long enough to be read in many
// pieces: short and long UTF-16 bodies, one-byte bodies, and one body of each
// form larger than any reasonable read buffer. `ends` gets each record's end.
struct BigImage
{
    QByteArray bytes;
    QStringList bodies;
    QList<qint32> levels;
    QList<qsizetype> ends;
};

QByteArray le16(quint16 value)
{
    QByteArray b(2, '\0');
    qToLittleEndian<quint16>(value, b.data());
    return b;
}

BigImage bigImage()
{
    BigImage big;
    QList<Record> records;
    const auto add = [&](qint32 level, const QByteArray &string, const QString &body) {
        records.append({level, string});
        big.levels.append(level);
        big.bodies.append(body);
    };
    // 4000 records in a loop: levels cycle 1, 2, 3, and every seventh record (i % 7 == 3) uses the
    // one-byte form.
    for (int i = 0; i < 4000; ++i) {
        const qint32 level = 1 + i % 3;
        if (i % 7 == 3) {
            // One-byte form: あ (82 A0) repeated, with a 16-bit length past 254.
            const int n = (i * 13) % 300;
            const QByteArray text = QByteArray::fromHex("82A0").repeated(n);
            const QByteArray prefix = text.size() < 255 ? QByteArray(1, char(text.size()))
                                                        : QByteArray(1, char(0xFF)) + le16(quint16(text.size()));
            add(level, prefix + text, QString(u"あ"_s).repeated(n));
        } else {
            // UTF-16 bodies of 0 to 699 code units, written in the writer's own form.
            const QString body = bodyOfLength((i * 37) % 700);
            add(level, wideString(body), body);
        }
        // Two extra records are added, so the image holds 4002 records in all. This one is a
        // UTF-16 body of 200000 units with a 32-bit length.
        if (i == 1500) {
            const QString longBody = bodyOfLength(200000);
            add(2, QByteArray::fromHex("FFFEFFFFFFFF") + le32(qint32(longBody.size())) + utf16le(longBody), longBody);
        }
        if (i == 2500) {
            // A one-byte body of 150000 characters, with a 32-bit byte length of 300000.
            const int n = 150000;
            add(3, QByteArray::fromHex("FFFFFF") + le32(2 * n) + QByteArray::fromHex("82A0").repeated(n),
                QString(u"あ"_s).repeated(n));
        }
    }
    big.bytes = image(records);
    // Walking back from the end of the file, each record takes its 4-byte level plus its string,
    // which gives the ends in file order.
    qsizetype at = big.bytes.size();
    for (qsizetype i = records.size() - 1; i >= 0; --i) {
        big.ends.prepend(at);
        at -= 4 + records[i].string.size();
    }
    return big;
}

} // namespace

class TestNativeFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Files live in the class's temporary directory, which is removed when the test object is
    // destroyed.
    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void newDocumentIsByteExact()
    {
        RecordingPrompter prompter;
        CTreeList store;
        store.insertFirstItem(u"タイトル\r\n"_s);
        const QString file = path(u"新しい文書.qlo"_s);
        // A default NativeHeader is written with current item 0, and the result is expected to
        // succeed.
        QVERIFY(prompter.tell(NativeFile::write(file, store, NativeHeader{}, 0)));

        // This is the whole expected file, and it is exactly 50 bytes of header plus one record.
        const QByteArray expected = QByteArray::fromHex(
            "FFFEFF11"
            "5100750069006C006F006C007200790020004400610074006100460069006C006500" // "Quilolry DataFile"
            "E02E0000" "00000000" "01000000" // format 12000, current item 0, one item
            "01000000" "FFFEFF06" "BF30A430C830EB300D000A00"); // level 1, "タイトル\r\n"
        QCOMPARE(readBytes(file).toHex(' '), expected.toHex(' '));
        QVERIFY(prompter.messages.isEmpty());

        CTreeList loaded;
        NativeHeader header;
        // The stale values show that read overwrites both header fields instead of keeping them.
        header.magic = u"stale"_s;
        header.formatNumber = 1;
        QVERIFY(prompter.tell(NativeFile::read(file, loaded, header)));
        QCOMPARE(header.magic, u"Quilolry DataFile"_s);
        QCOMPARE(header.formatNumber, 12000);
        QCOMPARE(loaded.items().size(), size_t(1));
        QCOMPARE(loaded.items().front().number, 0);
        QCOMPARE(loaded.items().front().level, 1);
        // labelOf gives the first line of the body without its line break.
        QCOMPARE(loaded.labelOf(loaded.items().front()), u"タイトル"_s);
        QCOMPARE(loaded.getBody(0), u"タイトル\r\n"_s);
        QVERIFY(prompter.messages.isEmpty());
    }

    void lengthPrefix_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QByteArray>("prefix"); // after the FF FE FF marker
        // One-byte lengths go up to 254. From 255, the prefix is FF plus a 16-bit length, up to
        // 65533. From 65534, it is FF FF FF plus a 32-bit length. For example, 70000 is 0x11170,
        // written as 70 11 01 00.
        QTest::newRow("empty") << 0 << QByteArray::fromHex("00");
        QTest::newRow("254, last one-byte length") << 254 << QByteArray::fromHex("FE");
        QTest::newRow("255, first 16-bit length") << 255 << QByteArray::fromHex("FFFF00");
        QTest::newRow("65533, last 16-bit length") << 65533 << QByteArray::fromHex("FFFDFF");
        QTest::newRow("65534, first 32-bit length") << 65534 << QByteArray::fromHex("FFFFFFFEFF0000");
        QTest::newRow("70000") << 70000 << QByteArray::fromHex("FFFFFF70110100");
    }
    void lengthPrefix()
    {
        QFETCH(int, length);
        QFETCH(QByteArray, prefix);
        RecordingPrompter prompter;
        CTreeList store;
        const QString body = bodyOfLength(length);
        store.appendItem(3, body);
        const QString file = path(u"長さ.qlo"_s);
        QVERIFY(prompter.tell(NativeFile::write(file, store, NativeHeader{}, 0)));

        const QByteArray bytes = readBytes(file);
        // The first record starts right after the 50-byte header: the level fills bytes 50 to 53,
        // and the string starts at 54.
        const qsizetype recordAt = 50 + 4;
        QCOMPARE(bytes.mid(50, 4), le32(3));
        QCOMPARE(bytes.mid(recordAt, 3 + prefix.size()).toHex(' '),
                 (QByteArray::fromHex("FFFEFF") + prefix).toHex(' '));
        // The length counts UTF-16 code units of 2 bytes each, and the file ends right after the
        // body.
        QCOMPARE(bytes.size(), recordAt + 3 + prefix.size() + 2 * length);
        QVERIFY(bytes.mid(recordAt + 3 + prefix.size()) == utf16le(body));

        CTreeList loaded;
        NativeHeader header;
        QVERIFY(prompter.tell(NativeFile::read(file, loaded, header)));
        QCOMPARE(bodiesOf(loaded), QStringList{body});
        QCOMPARE(levelsOf(loaded), QList<qint32>{3});
        QVERIFY(prompter.messages.isEmpty());
    }

    void readsEveryStringForm_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("text");
        // One byte per character, code page 932.
        QTest::newRow("one-byte, short length") << QByteArray::fromHex("0282A0") << u"あ"_s;
        QTest::newRow("one-byte, ASCII and half-width kana") << QByteArray::fromHex("0341B1B2") << u"Aｱｲ"_s;
        QTest::newRow("one-byte, 16-bit length") << QByteArray::fromHex("FF040082A082A2") << u"あい"_s;
        QTest::newRow("one-byte, 32-bit length")
            << QByteArray::fromHex("FFFFFF0200000082A0") << u"あ"_s;
        QTest::newRow("one-byte, empty") << QByteArray::fromHex("00") << QString();
        QTest::newRow("one-byte, CR LF kept") << QByteArray::fromHex("0482A00D0A") << u"あ\r\n"_s;
        // UTF-16 with longer prefixes than a writer would choose.
        QTest::newRow("UTF-16, 16-bit length") << QByteArray::fromHex("FFFEFFFF020042304430") << u"あい"_s;
        QTest::newRow("UTF-16, 32-bit length")
            << QByteArray::fromHex("FFFEFFFFFFFF010000004230") << u"あ"_s;
        QTest::newRow("UTF-16, 64-bit length")
            << QByteArray::fromHex("FFFEFFFFFFFFFFFFFFFF01000000000000004230") << u"あ"_s;
        // The NUL inside the body is kept, which shows that the body's length comes from its
        // prefix and not from a scan for NUL.
        QTest::newRow("UTF-16, NUL and surrogate pair kept")
            << QByteArray::fromHex("FFFEFF0441000000" "3DD800DE") << u"A\0😀"_s;
    }
    void readsEveryStringForm()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, text);
        const QString file = path(u"形式.qlo"_s);
        // The record as a body, followed by a second item to show the cursor
        // ended exactly where the record did.
        QVERIFY(writeBytes(file, image({{1, record}, {2, wideString(u"次")}})));
        RecordingPrompter prompter;
        CTreeList store;
        NativeHeader header;
        QVERIFY(prompter.tell(NativeFile::read(file, store, header)));
        QCOMPARE(bodiesOf(store), (QStringList{text, u"次"_s}));
        QCOMPARE(levelsOf(store), (QList<qint32>{1, 2}));
        QVERIFY(prompter.messages.isEmpty());
    }

    void headerIsKeptAsRead()
    {
        // A one-byte magic that is not ours and format 9999: both are taken
        // unchecked and written back (in the UTF-16 form) on the next save.
        const QString file = path(u"九九九九.qlo"_s);
        // The magic uses the one-byte form. The stored current item of 5 is not kept, because
        // write is later given 0, and the count is 1.
        QByteArray bytes = QByteArray::fromHex("054F74686572") + le32(9999) + le32(5) + le32(1) + le32(1)
            + wideString(u"A\r\nb");
        QVERIFY(writeBytes(file, bytes));
        RecordingPrompter prompter;
        CTreeList store;
        NativeHeader header;
        QVERIFY(prompter.tell(NativeFile::read(file, store, header)));
        QCOMPARE(header.magic, u"Other"_s);
        QCOMPARE(header.formatNumber, 9999);

        // Only the magic and the format number come from the header read earlier; the current item
        // comes from write's last argument.
        QVERIFY(prompter.tell(NativeFile::write(file, store, header, 0)));
        QCOMPARE(readBytes(file).toHex(' '),
                 (wideString(u"Other") + le32(9999) + le32(0) + le32(1) + le32(1) + wideString(u"A\r\nb"))
                     .toHex(' '));
        QVERIFY(prompter.messages.isEmpty());
    }

    void countZeroOrNegativeIsEmpty_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("zero") << 0;
        QTest::newRow("negative") << -3;
    }
    void countZeroOrNegativeIsEmpty()
    {
        QFETCH(int, count);
        const QString file = path(u"空.qlo"_s);
        // A record follows anyway: it must not be read.
        QVERIFY(writeBytes(file, image({{1, wideString(u"x")}}, count, 4321)));
        RecordingPrompter prompter;
        CTreeList store;
        NativeHeader header;
        QVERIFY(prompter.tell(NativeFile::read(file, store, header)));
        QVERIFY(store.items().empty());
        QVERIFY(store.bodies().isEmpty());
        QCOMPARE(header.formatNumber, 4321);
        QVERIFY(prompter.messages.isEmpty());
    }

    void levelsOutsideTheTree()
    {
        const QString file = path(u"階層.qlo"_s);
        // Of these levels, only 300 is refused. Levels 0 and -5 are raised to 1, and 251 is kept.
        QVERIFY(writeBytes(file, image({{1, wideString(u"a")},
                                        {300, wideString(u"too deep")},
                                        {0, wideString(u"b")},
                                        {-5, wideString(u"c")},
                                        {251, wideString(u"d")}})));
        RecordingPrompter prompter;
        CTreeList store;
        NativeHeader header;
        QVERIFY(prompter.tell(NativeFile::read(file, store, header)));
        // The refused item produces exactly one notice, and the other items are read without any.
        QCOMPARE(prompter.messages, QStringList{message(Msg::TooDeep)});
        QCOMPARE(bodiesOf(store), (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s}));
        QCOMPARE(levelsOf(store), (QList<qint32>{1, 1, 1, 251}));
        // Numbers follow the kept items: the refused one used none.
        QCOMPARE(store.items().back().number, 3);
    }

    // Each refused item is told where it stands, and a file that then ends
    // early is told last; what came before the break stays.
    void noticesKeepTheirOrder()
    {
        const QString file = path(u"順序.qlo"_s);
        // chopped(2) removes the last two bytes of the body "cut", so the fifth record is
        // incomplete.
        QVERIFY(writeBytes(file, image({{1, wideString(u"a")},
                                        {300, wideString(u"x")},
                                        {2, wideString(u"b")},
                                        {260, wideString(u"y")},
                                        {1, wideString(u"cut")}})
                                     .chopped(2)));
        CTreeList store;
        NativeHeader header;
        // The result is read without a prompter, so that ok and the notice order can be checked
        // directly.
        const FileResult read = NativeFile::read(file, store, header);
        QVERIFY(!read.ok);
        QCOMPARE(read.notices.texts(), (QStringList{u"階層が深すぎます！"_s, u"階層が深すぎます！"_s,
                                                    u"予期しないファイル形式です。"_s}));
        QCOMPARE(bodiesOf(store), (QStringList{u"a"_s, u"b"_s}));
    }

    void badFormat_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("itemsBefore"); // appended before the failure

        const QByteArray good = image({{1, wideString(u"一つ目\r\n")}, {2, wideString(u"二つ目\r\n本文")}});
        // Cutting 3 bytes from the end lands inside the second body, so only the first item is
        // whole.
        QTest::newRow("cut in the middle of a body") << good.left(good.size() - 3) << 1;
        // The count is 2, but the second record's prefix stops after the first byte of a 16-bit
        // length.
        QTest::newRow("cut inside a length prefix")
            << image({{1, wideString(u"a")}}, 2) + le32(1) + QByteArray::fromHex("FFFEFFFF01") << 1;
        QTest::newRow("cut after a level") << image({{1, wideString(u"a")}}, 2) + le32(1) << 1;
        QTest::newRow("cut inside the magic") << wideString(u"Quilolry DataFile").left(20) << 0;
        // 44 bytes end before the count field, which ends at byte 50.
        QTest::newRow("cut inside the header") << good.left(44) << 0;
        // The count of 3 passes the five-bytes-per-item size check because the two bodies are
        // long, so both records are read before the file runs out.
        QTest::newRow("fewer records than counted")
            << image({{1, wideString(u"a long enough body")}, {1, wideString(u"another long body")}}, 3) << 2;
        // FF E8 03 declares 1000 code units, but far fewer follow.
        QTest::newRow("UTF-16 length beyond the file")
            << image({{1, QByteArray::fromHex("FFFEFFFFE803") + utf16le(u"short")}}) << 0;
        QTest::newRow("UTF-16 32-bit length beyond the file")
            << image({{1, QByteArray::fromHex("FFFEFFFFFFFFFEFFFFFF") + utf16le(u"short")}}) << 0;
        QTest::newRow("UTF-16 64-bit length 2^40")
            << image({{1, QByteArray::fromHex("FFFEFF" "FFFFFF" "FFFFFFFF" "0000000000010000")
                              + utf16le(u"short")}})
            << 0;
        QTest::newRow("UTF-16 64-bit length 2^64-1")
            << image({{1, QByteArray::fromHex("FFFEFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF") + utf16le(u"x")}}) << 0;
        QTest::newRow("one-byte 16-bit length beyond the file")
            << image({{1, QByteArray::fromHex("FFFFF0414243")}}) << 0;
        QTest::newRow("one-byte 32-bit length beyond the file")
            << image({{1, QByteArray::fromHex("FFFFFFFEFFFFFF414243")}}) << 0;
        QTest::newRow("odd byte of a UTF-16 body missing")
            << image({{1, QByteArray::fromHex("FFFEFF02" "4100" "42")}}) << 0;
        // The count is 0x7fffffff, with the file padded to 60 bytes. The bytes left cannot cover
        // that count, so the file must be refused without an allocation sized from the count.
        QByteArray huge = image({{1, wideString(u"a")}}, 0x7fffffff);
        huge.append(60 - huge.size(), 'x');
        QTest::newRow("count 0x7fffffff in a 60-byte file") << huge << 0;
        // Two records of five bytes each would need ten bytes; nine remain.
        QTest::newRow("count just beyond the bytes left")
            << image({{1, QByteArray::fromHex("00")}}, 2) + QByteArray(4, '\0') << 0;
        QTest::newRow("a text file") << QByteArray("plain text, no outline\r\n") << 0;
    }
    void badFormat()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, itemsBefore);
        const QString file = path(u"壊れた.qlo"_s);
        QVERIFY(writeBytes(file, bytes));
        RecordingPrompter prompter;
        CTreeList store;
        NativeHeader header;
        {
            // Address space is capped at 512 MiB only within this scope, so a buffer sized from a
            // bogus length or count cannot be allocated unnoticed.
            const AddressSpaceCap cap(qint64(512) << 20);
            QVERIFY(!prompter.tell(NativeFile::read(file, store, header)));
        }
        QCOMPARE(prompter.messages, QStringList{message(Msg::UnexpectedFormat)});
        // Items that were complete before the failure stay in the store.
        QCOMPARE(qsizetype(store.items().size()), qsizetype(itemsBefore));
    }

    void countJustWithinTheBytesLeft()
    {
        // Two empty one-byte records: exactly the five bytes per item the
        // count check asks for, and no more.
        const QString file = path(u"ぎりぎり.qlo"_s);
        // The header (50 bytes) plus two records of 4 + 1 bytes gives 60 bytes, which leaves
        // exactly 10 bytes for a count of 2.
        QVERIFY(writeBytes(file, image({{1, QByteArray::fromHex("00")}, {2, QByteArray::fromHex("00")}})));
        RecordingPrompter prompter;
        CTreeList store;
        NativeHeader header;
        QVERIFY(prompter.tell(NativeFile::read(file, store, header)));
        QCOMPARE(levelsOf(store), (QList<qint32>{1, 2}));
        QCOMPARE(bodiesOf(store), (QStringList{QString(), QString()}));
    }

    void extraBytesAfterTheLastRecordAreIgnored()
    {
        const QString file = path(u"余り.qlo"_s);
        // Only as many records as the count names are read, and the bytes after them are never
        // parsed.
        QVERIFY(writeBytes(file, image({{1, wideString(u"a\r\n")}}) + QByteArray::fromHex("DEADBEEF00FFFEFF7F")));
        RecordingPrompter prompter;
        CTreeList store;
        NativeHeader header;
        QVERIFY(prompter.tell(NativeFile::read(file, store, header)));
        QCOMPARE(bodiesOf(store), QStringList{u"a\r\n"_s});
        QVERIFY(prompter.messages.isEmpty());
    }

    void largeOutlineReadsInFull()
    {
        const BigImage big = bigImage();
        const QString file = path(u"大きい.qlo"_s);
        QVERIFY(writeBytes(file, big.bytes));
        RecordingPrompter prompter;
        CTreeList store;
        NativeHeader header;
        QVERIFY(prompter.tell(NativeFile::read(file, store, header)));
        QCOMPARE(levelsOf(store), big.levels);
        QVERIFY(bodiesOf(store) == big.bodies);
        QVERIFY(prompter.messages.isEmpty());
        // One-byte records leave later UTF-16 bodies at odd offsets in the
        // file; whether taken in place or copied, each ends in its NUL.
        for (const QString &body : store.bodies())
            QVERIFY(body.isEmpty() || body.utf16()[body.size()] == u'\0');
    }

    void largeOutlineCutAnywhere()
    {
        // Cuts around every 128 KiB mark, inside and at the end of the two
        // long bodies, and at plain record ends: each read fails with the
        // format message and keeps exactly the records that were whole.
        const BigImage big = bigImage();
        QList<qsizetype> cuts;
        // Each 128 KiB mark is cut one byte before, at, and one byte after.
        for (qsizetype mark = 128 * 1024; mark < big.bytes.size(); mark += 128 * 1024)
            cuts << mark - 1 << mark << mark + 1;
        for (qsizetype i = 0; i < big.bodies.size(); ++i) {
            // Only the two extra long bodies reach 100000. Start + 7 and start + 12 fall inside
            // their level and prefix area, the midpoint falls inside the body, and the end cuts
            // come one byte short and exactly at the end.
            if (big.bodies[i].size() >= 100000) {
                const qsizetype start = i == 0 ? 0 : big.ends[i - 1];
                cuts << start + 7 << start + 12 << (start + big.ends[i]) / 2 << big.ends[i] - 1 << big.ends[i];
            }
        }
        // ends[3999] is not the last record, since the image holds 4002 records, and the check
        // that follows confirms that bytes remain after it.
        cuts << big.ends[10] << big.ends[3999];
        QVERIFY(big.ends[3999] < big.bytes.size());
        const QString file = path(u"切れた.qlo"_s);
        for (const qsizetype cut : std::as_const(cuts)) {
            QVERIFY(writeBytes(file, big.bytes.left(cut)));
            RecordingPrompter prompter;
            CTreeList store;
            NativeHeader header;
            QVERIFY2(!prompter.tell(NativeFile::read(file, store, header)), qPrintable(QString::number(cut)));
            QCOMPARE(prompter.messages, QStringList{message(Msg::UnexpectedFormat)});
            // A file too short for the count (five bytes a record) reads nothing.
            const qsizetype headerSize = image({}).size();
            // If the bytes left cannot cover 4002 records at five bytes each, nothing is read. For
            // example, a cut at 20000 gives (20000 - 50) / 5 = 3990, which is below 4002, so no
            // items are read. Otherwise, every record that ends at or before the cut is whole.
            const qsizetype whole = (cut - headerSize) / 5 < big.ends.size()
                ? 0
                : std::count_if(big.ends.begin(), big.ends.end(), [cut](qsizetype end) { return end <= cut; });
            QCOMPARE(qsizetype(store.items().size()), whole);
            QVERIFY(bodiesOf(store) == big.bodies.first(whole));
        }
    }

    void zeroByteFileHasNoItems()
    {
        const QString file = path(u"ゼロ.qlo"_s);
        // An empty file counts as an empty outline, and the header passed in is left untouched.
        QVERIFY(writeBytes(file, {}));
        RecordingPrompter prompter;
        CTreeList store;
        NativeHeader header;
        header.formatNumber = 777;
        QVERIFY(prompter.tell(NativeFile::read(file, store, header)));
        QVERIFY(store.items().empty());
        QCOMPARE(header.formatNumber, 777);
        QVERIFY(prompter.messages.isEmpty());
    }

    void roundTripOfAnOutline()
    {
        RecordingPrompter prompter;
        CTreeList store;
        // The bodies cover an embedded NUL, an empty body, a body starting with a line break, a
        // surrogate pair, and a 300-unit body that needs a 16-bit length.
        const QStringList bodies{u"第一章\r\n本文\r\n"_s, u"節\r\n\0埋め込み"_s, QString(),
                                 u"\r\n見出しなし"_s, u"😀絵文字\r\n"_s, bodyOfLength(300)};
        const QList<qint32> levels{1, 2, 3, 2, 1, 251};
        for (qsizetype i = 0; i < bodies.size(); ++i)
            store.appendItem(levels[i], bodies[i]);
        const QString file = path(u"往復.qlo"_s);
        // Offset 42 is the current-item field, and the count comes right after it.
        QVERIFY(prompter.tell(NativeFile::write(file, store, NativeHeader{}, 4)));
        QCOMPARE(readBytes(file).mid(42, 8), le32(4) + le32(6));

        CTreeList loaded;
        NativeHeader header;
        QVERIFY(prompter.tell(NativeFile::read(file, loaded, header)));
        QCOMPARE(bodiesOf(loaded), bodies);
        QCOMPARE(levelsOf(loaded), levels);
        QCOMPARE(loaded.labelOf(loaded.items().front()), u"第一章"_s);
        QVERIFY(prompter.messages.isEmpty());
    }

    void branchIsWrittenInPlaceOfTheOutline()
    {
        RecordingPrompter prompter;
        const QStringList bodies{u"外\r\n"_s, u"枝\r\n"_s, u"葉\r\n"_s};
        // This overload takes an item list together with the full body list, and writes only the
        // listed items as the outline.
        const QList<TREE_ITEM> branch{{1, 1, u"枝"_s}, {2, 2, u"葉"_s}};
        NativeHeader header;
        header.formatNumber = 9999;
        const QString file = path(u"枝.qlo"_s);
        QVERIFY(prompter.tell(NativeFile::write(file, branch, bodies, header, 1)));
        // The expected image has format 9999, with the current item patched to 1 at offset 42.
        QCOMPARE(readBytes(file).toHex(' '),
                 image({{1, wideString(u"枝\r\n")}, {2, wideString(u"葉\r\n")}}, {}, 9999)
                     .replace(42, 4, le32(1))
                     .toHex(' '));
    }

    void missingPath_data()
    {
        QTest::addColumn<bool>("writing");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text"); // %1 is the full path
        QTest::newRow("read a missing file")
            << false << u"存在しない.qlo"_s << QString::fromUtf16(Msg::FileNotFound);
        QTest::newRow("read in a missing folder")
            << false << u"無いフォルダ/文書.qlo"_s << QString::fromUtf16(Msg::BadPath);
        QTest::newRow("write in a missing folder")
            << true << u"無いフォルダ/文書.qlo"_s << QString::fromUtf16(Msg::BadPath);
    }
    void missingPath()
    {
        QFETCH(bool, writing);
        QFETCH(QString, name);
        QFETCH(QString, text);
        const QString file = path(name);
        RecordingPrompter prompter;
        CTreeList store;
        store.insertFirstItem(u"タイトル\r\n"_s);
        NativeHeader header;
        const bool ok = (writing ? prompter.tell(NativeFile::write(file, store, header, 0))
                                 : prompter.tell(NativeFile::read(file, store, header))).ok;
        QVERIFY(!ok);
        QCOMPARE(prompter.messages, QStringList{text.arg(file)});
        // The failed write must not create the file.
        QVERIFY(!QFileInfo::exists(file));
    }

    // Only a regular file of a sane size is read: a pipe would wait for a
    // writer for ever, a device stream without end, a huge file take all
    // memory. Each is refused at once with its message.
    void onlyRegularFilesOfSaneSizeAreRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text"); // %1 is the full path
        const QString badPath = u"%1 に正しくないパスが含まれています。"_s;
        QTest::newRow("named pipe") << u"fifo"_s << badPath;
        QTest::newRow("zero device") << u"device"_s << badPath;
        QTest::newRow("link to the zero device") << u"device link"_s << badPath;
        QTest::newRow("folder") << u"folder"_s << badPath;
        QTest::newRow("beyond 1 GiB") << u"huge"_s << u"%1 は大きすぎるため読み込めません（1 GiB まで）。"_s;
    }
    void onlyRegularFilesOfSaneSizeAreRead()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QString file = path(kind + u" 文書.qlo"_s);
        const QByteArray name = QFile::encodeName(file);
        if (kind == u"fifo") {
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        } else if (kind == u"device") {
            // The device itself is used as the path, instead of a file in the temporary directory.
            file = u"/dev/zero"_s;
        } else if (kind == u"device link") {
            QVERIFY(QFile::link(u"/dev/zero"_s, file));
        } else if (kind == u"folder") {
            QVERIFY(QDir().mkdir(file));
        } else {
            // Sparse: no disk is used for the size.
            QFile huge(file);
            QVERIFY(huge.open(QIODevice::WriteOnly));
            // The file is resized to one byte past InputFile::MaxSize, the smallest size the
            // reader must refuse.
            QVERIFY(huge.resize(InputFile::MaxSize + 1));
        }
        RecordingPrompter prompter;
        CTreeList store;
        NativeHeader header;
        QVERIFY(!prompter.tell(NativeFile::read(file, store, header)).ok);
        QCOMPARE(prompter.messages, QStringList{QString(text).replace(u"%1"_s, file)});
        QVERIFY(store.items().empty());
    }

    void accessDenied_data()
    {
        QTest::addColumn<bool>("writing");
        QTest::newRow("read") << false;
        QTest::newRow("write") << true;
    }
    void accessDenied()
    {
        QFETCH(bool, writing);
        if (geteuid() == 0)
            QSKIP("root ignores file permissions");
        const QString file = path(u"鍵付き.qlo"_s);
        const QByteArray old = image({{1, wideString(u"old")}});
        QVERIFY(writeBytes(file, old));
        // Reading is blocked with no permissions at all; writing is blocked with the owner's read
        // permission only.
        QVERIFY(QFile::setPermissions(file, writing ? QFileDevice::ReadOwner : QFileDevice::Permissions()));
        RecordingPrompter prompter;
        CTreeList store;
        store.insertFirstItem(u"new\r\n"_s);
        NativeHeader header;
        const bool ok = (writing ? prompter.tell(NativeFile::write(file, store, header, 0))
                                 : prompter.tell(NativeFile::read(file, store, header))).ok;
        // Permissions are restored before any check can return early, so readBytes and the
        // directory cleanup still work.
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(!ok);
        QCOMPARE(prompter.messages, QStringList{message(Msg::AccessDenied, file)});
        // A refused write leaves the old bytes unchanged.
        QCOMPARE(readBytes(file), old);
    }

    // A save replaces only a regular file: a pipe, a device or a link to one
    // is refused before anything is written, and stays what it was.
    void saveRefusesTargetsThatAreNoFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("named pipe") << u"fifo"_s;
        QTest::newRow("link to the null device") << u"device link"_s;
    }
    void saveRefusesTargetsThatAreNoFiles()
    {
        QFETCH(QString, kind);
        const QString file = path(kind + u" 保存先.qlo"_s);
        if (kind == u"fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        else
            QVERIFY(QFile::link(u"/dev/null"_s, file));
        RecordingPrompter prompter;
        CTreeList store;
        store.insertFirstItem(u"本文\r\n"_s);
        NativeHeader header;
        QVERIFY(!prompter.tell(NativeFile::write(file, store, header, 0)).ok);
        QCOMPARE(prompter.messages, QStringList{file + u" に正しくないパスが含まれています。"_s});
        struct stat st{};
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
        // The target is still a FIFO or a character device, so the save did not replace it or
        // follow the link to write to it.
        QVERIFY(kind == u"fifo" ? S_ISFIFO(st.st_mode) : S_ISCHR(st.st_mode));
        QVERIFY(QFileInfo(u"/dev/null"_s).exists());
    }

    // What a save keeps of the file it replaces: its permission bits, the
    // link that leads to it, and a file nobody may write stays unwritten,
    // also for root.
    void saveKeepsWhatItReplaces()
    {
        const auto modeOf = [](const QString &file) {
            struct stat st{};
            return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
        };
        RecordingPrompter prompter;
        CTreeList store;
        store.insertFirstItem(u"新しい版\r\n"_s);
        NativeHeader header;

        // Not what a new file would get (0644 under the usual umask).
        const QString file = path(u"共有.qlo"_s);
        QVERIFY(writeBytes(file, "old"));
        QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0640), 0);
        // The save replaces the file, yet it must keep mode 0640.
        QVERIFY(prompter.tell(NativeFile::write(file, store, header, 0)).ok);
        QCOMPARE(modeOf(file), 0640);

        const QString link = path(u"近道.qlo"_s);
        QVERIFY(QFile::link(file, link));
        // Saving through a symlink keeps the link and writes to its target, whose mode stays 0640.
        QVERIFY(prompter.tell(NativeFile::write(link, store, header, 0)).ok);
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readBytes(link), readBytes(file));
        QCOMPARE(modeOf(file), 0640);

        const QString locked = path(u"読取専用.qlo"_s);
        QVERIFY(writeBytes(locked, "old"));
        QCOMPARE(::chmod(QFile::encodeName(locked).constData(), 0440), 0);
        // Mode 0440 lets no one write, so the save is refused with the access-denied message.
        QVERIFY(!prompter.tell(NativeFile::write(locked, store, header, 0)).ok);
        QCOMPARE(prompter.messages.last(), locked + u" へのアクセスは拒否されました。"_s);
        QCOMPARE(readBytes(locked), QByteArray("old"));
        QCOMPARE(modeOf(locked), 0440);
    }

    void failedSaveKeepsTheOldFile()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(u"大事な文書.qlo"_s);
        const QByteArray old = image({{1, wideString(u"前の版\r\n")}});
        QVERIFY(writeBytes(file, old));

        RecordingPrompter prompter;
        CTreeList store;
        for (int i = 0; i < 50; ++i)
            store.appendItem(1, bodyOfLength(4000));

        // The file-size limit makes every write beyond 16 KiB fail for real
        // (EFBIG), as a full disk would part-way through.
        rlimit oldLimit{};
        // The file size is capped at 16 KiB. SIGXFSZ is ignored first, so exceeding the cap makes
        // the write fail with EFBIG instead of ending the process.
        QVERIFY(getrlimit(RLIMIT_FSIZE, &oldLimit) == 0);
        rlimit small = oldLimit;
        small.rlim_cur = 16 * 1024;
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
        const bool ok = prompter.tell(NativeFile::write(file, store, NativeHeader{}, 0)).ok;
        // The limit and the signal handler are restored before any QVERIFY, because a failed check
        // returns from the slot at once.
        setrlimit(RLIMIT_FSIZE, &oldLimit);
        std::signal(SIGXFSZ, oldHandler);

        QVERIFY(!ok);
        QCOMPARE(prompter.messages, QStringList{message(Msg::SaveFailed)});
        QVERIFY(readBytes(file) == old);
        // The temporary file is gone too.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"大事な文書.qlo"_s});

        // Without the limit the same save goes through.
        prompter.messages.clear();
        QVERIFY(prompter.tell(NativeFile::write(file, store, NativeHeader{}, 0)));
        QVERIFY(prompter.messages.isEmpty());
        // 50 bodies of 4000 units at 2 bytes each come to 400000 bytes, so the full file is larger
        // than that.
        QVERIFY(readBytes(file).size() > 50 * 8000);
    }

    // Bodies read from a file share large blocks: each still reads as its
    // own NUL-terminated string, changing one (in the store or a copy of
    // it) leaves its neighbours alone, and they outlive the store.
    void readBodiesStandAlone()
    {
        CTreeList written;
        QStringList expected;
        for (int i = 0; i < 2000; ++i) {
            // Bodies grow up to 299 extra units, and every 401st one from index 3 on is 300000
            // units long.
            QString body = u"節%1\r\n"_s.arg(i) + QString(i % 300, u'文');
            if (i % 401 == 3)
                body = bodyOfLength(300000); // more than a block's share
            written.appendItem(1, body);
            expected.append(body);
        }
        const QString file = path(u"共有.qlo"_s);
        QVERIFY(NativeFile::write(file, written, NativeHeader{}, 0).ok);

        auto store = std::make_unique<CTreeList>();
        NativeHeader header;
        QVERIFY(NativeFile::read(file, *store, header).ok);
        QCOMPARE(store->bodies(), expected);
        QStringList bodies = store->bodies();
        for (const QString &body : std::as_const(bodies))
            QCOMPARE(body.utf16()[body.size()], u'\0');

        // The copy is changed in place and then grown, so it must detach from the shared block
        // without altering the store's body 5.
        QString changed = bodies.at(5);
        changed[0] = u'X';
        changed += u"追記"_s;
        // Replacing body 6 must leave bodies 5 and 7 beside it, and 4, as they were.
        QVERIFY(store->setBody(6, u"新しい本文"_s));
        QCOMPARE(store->getBody(4), expected.at(4));
        QCOMPARE(store->getBody(5), expected.at(5));
        QCOMPARE(store->getBody(7), expected.at(7));

        // Destroying the store must leave the copied bodies intact.
        store.reset();
        QCOMPARE(bodies, expected);
        // The last holder of a block may grow it in place.
        QString only = bodies.at(10);
        bodies.clear();
        only += QString(100, u'続');
        QCOMPARE(only, expected.at(10) + QString(100, u'続'));
    }
};

QTEST_GUILESS_MAIN(TestNativeFile)
#include "tst_native_file.moc"
