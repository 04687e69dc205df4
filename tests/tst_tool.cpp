// The command-line tool, run as a separate process: exit codes, what reaches
// stdout and stderr, and conversions between every pair of file kinds.
#include "FileBytes.h"
#include "RealEncodings.h"
#include "io/CStringCode.h"
#include "io/OutlineFileIo.h"
#include "model/CTreeList.h"
#include "Messages.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {

struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the tool at QUILLORY_TOOL_PATH and waits up to 60 seconds. On a timeout it returns a
// default Run, so the exit code is -1 and both streams are empty. Any check against 0, 1 or 2 then
// fails instead of hanging. Both streams are decoded as UTF-8.
Run tool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(QUILLORY_TOOL_PATH), args);
    if (!p.waitForFinished(60000))
        return {};
    // A crashed process reports -1 rather than whatever exitCode() holds, so a crash can never
    // pass as a success.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// A file kind and, for text kinds, its encoding name and index.
struct Format
{
    // Extension of the file, which also decides its kind when it is written or read back.
    QString ext;
    // Value passed to --to; empty for the native kind, which is then converted without --to.
    QString encodingName;
    // Encoding used by readBack; 0 for the native kind, which also turns off the
    // automatic-detection check in convertEveryPair.
    int encoding;
    // Unique per entry, e.g. "txt-sjis", or just "qlo" for the native kind; it names both test
    // rows and files.
    QString tag() const { return encodingName.isEmpty() ? ext : ext + u'-' + encodingName; }
};

// One native kind plus two text kinds in three encodings each gives 7 entries, so convertEveryPair
// has 49 rows.
const QList<Format> formats = {
    {u"qlo"_s, {}, 0},
    {u"txt"_s, u"sjis"_s, Encoding::ShiftJis},
    {u"txt"_s, u"utf8"_s, Encoding::Utf8},
    {u"txt"_s, u"utf16le"_s, Encoding::Utf16Le},
    {u"csv"_s, u"sjis"_s, Encoding::ShiftJis},
    {u"csv"_s, u"utf8"_s, Encoding::Utf8},
    {u"csv"_s, u"utf16le"_s, Encoding::Utf16Le},
};

// (level, body) of every item, in outline order.
using Outline = QList<QPair<int, QString>>;

// Bodies are fetched by each item's number, not by its position in the list.
Outline outlineOf(const CTreeList &store)
{
    Outline o;
    for (const TREE_ITEM &item : store.items())
        o.append({item.level, store.getBody(item.number)});
    return o;
}

// The kind comes from the path's extension. The result of read is ignored, so a failed read shows
// up as a missing or short outline and fails the comparison.
Outline readBack(const QString &path, int encoding)
{
    CTreeList store;
    NativeHeader header;
    const CStringCode code;
    OutlineFileIo::read(OutlineFileIo::fileTypeOf(path), path, encoding, store, header, code);
    return outlineOf(store);
}

// What survives a CSV file: the label line and the rest on one line.
Outline flattened(const Outline &o)
{
    Outline f;
    for (const auto &[level, body] : o) {
        const qsizetype cr = body.indexOf(u'\r');
        QString label = cr < 0 ? QString() : body.left(cr);
        QString rest = cr < 0 ? body : body.mid(cr + 1);
        // Every CR and LF goes, including the trailing break, so the result never ends with a line
        // break.
        rest.remove(u'\r').remove(u'\n');
        f.append({level, label + u"\r\n"_s + rest});
    }
    return f;
}

// What a file of this kind gives back of an outline: CSV puts the rest of a
// body on one line, hierarchical text ends every body with a line break.
Outline keptBy(const QString &ext, const Outline &o)
{
    // The passes compose in convertEveryPair. For csv to txt, the flattened bodies lose their
    // final break and the txt pass adds "\r\n" back. For txt to csv, the sample already ends in
    // breaks, so only flattening applies.
    if (ext == u"csv"_s)
        return flattened(o);
    Outline kept = o;
    if (ext == u"txt"_s) {
        for (auto &item : kept) {
            if (!item.second.endsWith(u'\n'))
                item.second += u"\r\n"_s;
        }
    }
    // The native kind keeps every body exactly.
    return kept;
}

} // namespace

// Lets Format be used as a column type in addColumn and QFETCH.
Q_DECLARE_METATYPE(Format)

class TestTool : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Every file the tests make lives inside the temporary directory, so rows share fixtures such
    // as 見本.qlo across slots.
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Bodies end with a line break so that the text kinds keep them exactly.
    const Outline m_sample = {
        {1, u"第一章　春\r\n桜が咲いた。～① 髙橋さん、\r\n二行目\r\n"_s},
        {2, u"場面　一\r\nカンマ,入り\r\n"_s},
        {3, u"\r\n見出しのない本文\r\n"_s},
        {2, u"ＡＢＣ\r\n"_s},
        {1, u"終章\r\n\r\n空行のあと\r\n"_s},
    };

private slots:
    // Writes 見本.qlo from m_sample with a default header; it is the source of every conversion and
    // export below. 絵文字.qlo holds an emoji and is the input that Shift-JIS must refuse in
    // exportFailures.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        CTreeList store;
        for (const auto &[level, body] : m_sample)
            store.appendItem(level, body);
        const CStringCode code;
        QVERIFY(OutlineFileIo::write(FileType::Native, path(u"見本.qlo"_s), 0, store, NativeHeader(), 0,
                                     code));
        CTreeList emoji;
        emoji.appendItem(1, u"絵\r\n顔😀\r\n"_s);
        QVERIFY(OutlineFileIo::write(FileType::Native, path(u"絵文字.qlo"_s), 0, emoji, NativeHeader(), 0,
                                     code));
    }

    void help()
    {
        // Help must exit with 0 and name every command and option on standard output.
        const Run r = tool({u"--help"_s});
        QCOMPARE(r.exitCode, 0);
        for (const char *word : {"convert", "list", "detect", "info", "export", "--from", "--to", "--row", "--col",
                                 "--target", "--item", "--headings", "--top", "--end"})
            QVERIFY2(r.out.contains(QLatin1String(word)), word);
    }

    // Each row is a command-line mistake. The files named here never exist, so the expected exit
    // code of 2 shows that usage is checked before any file is opened; a missing file alone gives
    // 1.
    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("nothing") << QStringList();
        QTest::newRow("unknown command") << QStringList{u"zip"_s, u"a.qlo"_s};
        // --to is a convert and export option; list must refuse it.
        QTest::newRow("unknown option") << QStringList{u"list"_s, u"--to"_s, u"utf8"_s, u"a.qlo"_s};
        QTest::newRow("missing value") << QStringList{u"list"_s, u"a.qlo"_s, u"--from"_s};
        QTest::newRow("auto is no target") << QStringList{u"convert"_s, u"--to=auto"_s, u"a.qlo"_s, u"b.txt"_s};
        QTest::newRow("bad encoding") << QStringList{u"list"_s, u"--from"_s, u"latin1"_s, u"a.qlo"_s};
        QTest::newRow("bad number") << QStringList{u"info"_s, u"--row"_s, u"many"_s, u"a.qlo"_s};
        QTest::newRow("one file for convert") << QStringList{u"convert"_s, u"a.qlo"_s};
        QTest::newRow("two files for detect") << QStringList{u"detect"_s, u"a"_s, u"b"_s};
    }
    // Usage errors exit with 2, write a message to standard error only, and leave standard output
    // empty.
    void usageErrors()
    {
        QFETCH(QStringList, args);
        const Run r = tool(args);
        QCOMPARE(r.exitCode, 2);
        QVERIFY(!r.err.isEmpty());
        QVERIFY(r.out.isEmpty());
    }

    // Every ordered pair, including a kind converted to itself.
    void convertEveryPair_data()
    {
        QTest::addColumn<Format>("from");
        QTest::addColumn<Format>("to");
        for (const Format &a : formats)
            for (const Format &b : formats)
                QTest::newRow(qPrintable(a.tag() + u" -> "_s + b.tag())) << a << b;
    }
    void convertEveryPair()
    {
        QFETCH(Format, from);
        QFETCH(Format, to);
        // The input name depends only on the source format, so the first row for each source
        // creates it from 見本.qlo and later rows reuse it.
        const QString in = path(u"入力-"_s + from.tag() + u'.' + from.ext);
        // Both tags go into the output name so that no two rows write the same file.
        const QString out = path(u"出力-"_s + from.tag() + u'-' + to.tag() + u'.' + to.ext);
        if (!QFile::exists(in)) {
            QStringList args{u"convert"_s, path(u"見本.qlo"_s), in};
            if (!from.encodingName.isEmpty())
                args << u"--to"_s << from.encodingName;
            QCOMPARE(tool(args).exitCode, 0);
        }
        QStringList args{u"convert"_s, in, out};
        if (!to.encodingName.isEmpty())
            args << u"--to"_s << to.encodingName;
        const Run r = tool(args);
        QCOMPARE(r.exitCode, 0);
        // A successful conversion prints nothing on standard error.
        QCOMPARE(r.err, QString());

        // The expected outline carries the losses of both kinds, applied in the order of
        // conversion.
        const Outline expected = keptBy(to.ext, keptBy(from.ext, m_sample));
        QCOMPARE(readBack(out, to.encoding), expected);
        // Automatic detection finds every encoding this sample was written in.
        if (to.encoding != 0)
            QCOMPARE(readBack(out, Encoding::Auto), expected);
    }

    // Patches the 32-bit little-endian values at byte offsets 38 and 42 of a copy of 見本.qlo. A
    // native-to-native conversion must keep the first (9999), write 0 for the second, and copy
    // every byte from offset 46 on unchanged.
    void nativeHeaderCarriedOver()
    {
        QByteArray bytes = readBytes(path(u"見本.qlo"_s));
        qToLittleEndian<qint32>(9999, bytes.data() + 38);
        qToLittleEndian<qint32>(3, bytes.data() + 42);
        QVERIFY(writeBytes(path(u"9999.qlo"_s), bytes));
        QCOMPARE(tool({u"convert"_s, path(u"9999.qlo"_s), path(u"9999-copy.qlo"_s)}).exitCode, 0);
        const QByteArray copy = readBytes(path(u"9999-copy.qlo"_s));
        QCOMPARE(qFromLittleEndian<qint32>(copy.constData() + 38), 9999);
        QCOMPARE(qFromLittleEndian<qint32>(copy.constData() + 42), 0);
        QCOMPARE(copy.mid(46), bytes.mid(46));

        // From a text kind the defaults are written.
        QCOMPARE(tool({u"convert"_s, path(u"9999.qlo"_s), path(u"h.txt"_s)}).exitCode, 0);
        QCOMPARE(tool({u"convert"_s, path(u"h.txt"_s), path(u"h.qlo"_s)}).exitCode, 0);
        QCOMPARE(readBytes(path(u"h.qlo"_s)), readBytes(path(u"見本.qlo"_s)));
    }

    // An empty text file is no error. It converts to a 50-byte native file whose 32-bit value at
    // offset 46 is 0, and list then prints nothing and succeeds.
    void emptyInputWritesEmptyOutline()
    {
        QVERIFY(writeBytes(path(u"empty.txt"_s), {}));
        QCOMPARE(tool({u"convert"_s, path(u"empty.txt"_s), path(u"empty.qlo"_s)}).exitCode, 0);
        const QByteArray out = readBytes(path(u"empty.qlo"_s));
        QCOMPARE(out.size(), 50);
        QCOMPARE(qFromLittleEndian<qint32>(out.constData() + 46), 0);
        const Run r = tool({u"list"_s, path(u"empty.qlo"_s)});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QString());
    }

    // Paths are relative to the temporary directory. Where a message takes an argument, the
    // expected text has the full path filled in.
    void failuresWriteNothing_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing native") << u"無い.qlo"_s << u"a.txt"_s
                                        << QString::fromUtf16(Msg::FileNotFound).arg(path(u"無い.qlo"_s));
        QTest::newRow("missing text") << u"無い.txt"_s << u"a.qlo"_s
                                      << QString::fromUtf16(Msg::FileNotFound).arg(path(u"無い.txt"_s));
        QTest::newRow("unknown input kind") << u"見本.doc"_s << u"a.qlo"_s << QString::fromUtf16(Msg::ExtensionError);
        QTest::newRow("unknown output kind") << u"見本.qlo"_s << u"a.doc"_s << QString::fromUtf16(Msg::ExtensionError);
        // plain.txt, written in the test slot, has no heading line.
        QTest::newRow("not a hierarchical text") << u"plain.txt"_s << u"a.qlo"_s << QString::fromUtf16(Msg::NotHierText);
        QTest::newRow("output folder missing") << u"見本.qlo"_s << u"no/such/a.qlo"_s
                                               << QString::fromUtf16(Msg::BadPath).arg(path(u"no/such/a.qlo"_s));
        // Every row converts with --to sjis, and the emoji in emoji.qlo cannot be written in that
        // encoding.
        QTest::newRow("unrepresentable in sjis") << u"emoji.qlo"_s << u"e.txt"_s << QString::fromUtf16(Msg::TextSaveError);
    }
    // Every failure exits with 1, names its cause on standard error, and creates no output file.
    void failuresWriteNothing()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QFETCH(QString, message);
        // Fixtures are rebuilt in each row. QFile::copy does not overwrite, so the copy is only
        // made the first time, which is enough.
        QFile::copy(path(u"見本.qlo"_s), path(u"見本.doc"_s));
        QVERIFY(writeBytes(path(u"plain.txt"_s), "no heading\r\n"));
        {
            CTreeList store;
            store.appendItem(1, u"絵文字\r\n😀\r\n"_s);
            QVERIFY(OutlineFileIo::write(FileType::Native, path(u"emoji.qlo"_s), 0, store, NativeHeader(), 0,
                                         CStringCode()));
        }
        const Run r = tool({u"convert"_s, u"--to"_s, u"sjis"_s, path(in), path(out)});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(!QFile::exists(path(out)));
    }

    // What the readers tell comes out on standard error, a line each, in
    // the order it arose, and the items around a refused one are kept.
    void noticesInOrderOnStandardError()
    {
        // A UTF-8 file with a byte order mark where the dots give the level: ".a" is level 1, the
        // 253 and 300 dots before x and y are far deeper. Both deep items are refused, each with
        // one notice in order, and a and b are still kept at level 1.
        QVERIFY(writeBytes(path(u"深い.txt"_s), QByteArray("\xEF\xBB\xBF.a\r\n") + QByteArray(253, '.') + "x\r\n.b\r\n"
                                                 + QByteArray(300, '.') + "y\r\n"));
        const Run r = tool({u"list"_s, path(u"深い.txt"_s)});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.err, u"階層が深すぎます！\n階層が深すぎます！\n"_s);
        QCOMPARE(r.out, u"1\ta\n1\tb\n"_s);
    }

    void list()
    {
        // Each line is level, a tab and the label, with LF endings; item 3 has no label and prints
        // an empty one.
        const Run r = tool({u"list"_s, path(u"見本.qlo"_s)});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, u"1\t第一章　春\n2\t場面　一\n3\t\n2\tＡＢＣ\n1\t終章\n"_s);
    }

    void info_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("expected");
        // Texts without label lines: 14+3, 6, 8, 0, 0+5 characters; joined,
        // their lines of 14, 3, 6, 8, 0 and 5 characters take 6 rows of 20,
        // or 5+1+2+3+1+2 = 14 rows of 3.
        QTest::newRow("defaults") << QStringList() << u"items 5\ncharacters 36\nsheets 1\npages 1\n"_s;
        // Judged by the numbers, --row is characters per row and --col rows per page: 14 rows of
        // 3, at 2 rows a page, give 7 pages.
        QTest::newRow("3 by 2") << QStringList{u"--row"_s, u"3"_s, u"--col"_s, u"2"_s}
                                << u"items 5\ncharacters 36\nsheets 1\npages 7\n"_s;
        // 6 rows of 20, at 3 rows a page, give 2 pages.
        QTest::newRow("the sheets' 20 a row, 3 rows a page") << QStringList{u"--row=20"_s, u"--col=3"_s}
                                                         << u"items 5\ncharacters 36\nsheets 1\npages 2\n"_s;
        // Zero rows per page yields 0 pages rather than an error.
        QTest::newRow("no lines per page") << QStringList{u"--col=0"_s} << u"items 5\ncharacters 36\nsheets 1\npages 0\n"_s;
    }
    void info()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, expected);
        // Options go between the command and the file.
        const Run r = tool(QStringList{u"info"_s} + options + QStringList{path(u"見本.qlo"_s)});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, expected);
    }

    // Every target, with and without headings, in every encoding: the file
    // holds the texts without their label lines, joined with nothing
    // between them, each after its heading when asked.
    void exportMatrix_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("counts");

        // (level, label, text) of the sample, typed out.
        struct Part { int level; QString label; QString text; };
        const QList<Part> parts = {
            {1, u"第一章　春"_s, u"桜が咲いた。～① 髙橋さん、\r\n二行目\r\n"_s},
            {2, u"場面　一"_s, u"カンマ,入り\r\n"_s},
            {3, QString(), u"見出しのない本文\r\n"_s},
            {2, u"ＡＢＣ"_s, QString()},
            {1, u"終章"_s, u"\r\n空行のあと\r\n"_s},
        };
        // A nonzero level keeps only items on that level. A nonzero only keeps just the item with
        // that 1-based number. With headings, each text follows "\n【 label 】\n". Item 4 has no
        // text, so it adds only its heading, or nothing at all.
        const auto join = [&parts](int level, int only, bool headings) {
            QString out;
            for (qsizetype i = 0; i < parts.size(); ++i) {
                if ((level && parts[i].level != level) || (only && i + 1 != only))
                    continue;
                if (headings)
                    out += u"\n【 "_s + parts[i].label + u" 】\n"_s;
                out += parts[i].text;
            }
            return out;
        };
        const QList<std::pair<QString, int>> encodings = {
            {u"sjis"_s, Encoding::ShiftJis}, {u"utf8"_s, Encoding::Utf8}, {u"utf16le"_s, Encoding::Utf16Le}};
        for (const auto &[name, encoding] : encodings) {
            for (const bool headings : {false, true}) {
                const QStringList h = headings ? QStringList{u"--headings"_s} : QStringList();
                const QString tag = name + (headings ? u" headings"_s : QString());
                // Exporting single items prints no counts, while level and whole-outline exports
                // print sheets and pages.
                QTest::addRow("item 1, %s", qPrintable(tag))
                    << (QStringList{u"--target=item"_s, u"--to"_s, name} + h) << encoding << join(0, 1, headings)
                    << QString();
                QTest::addRow("item 3, %s", qPrintable(tag))
                    << (QStringList{u"--target"_s, u"item"_s, u"--item"_s, u"3"_s, u"--to"_s, name} + h) << encoding
                    << join(0, 3, headings) << QString();
                // Item 4 is on level 2: items 2 and 4.
                QTest::addRow("level of item 4, %s", qPrintable(tag))
                    << (QStringList{u"--target=level"_s, u"--item=4"_s, u"--to"_s, name} + h) << encoding
                    << join(2, 0, headings) << u"sheets 1\npages 1\n"_s;
                QTest::addRow("all, %s", qPrintable(tag))
                    << (QStringList{u"--to"_s, name} + h) << encoding << join(0, 0, headings)
                    << u"sheets 1\npages 1\n"_s;
            }
        }
        // The tool turns "\n" typed in --top and --end into line breaks. The 7 pages match info's
        // 3 by 2 row, so the headings are not counted.
        QTest::newRow("own headings, counts without them")
            << QStringList{u"--headings"_s, u"--top=\\n\\n■"_s, u"--end"_s, u"\\n"_s, u"--row=3"_s, u"--col=2"_s}
            << int(Encoding::Utf8)
            << u"\n\n■第一章　春\n桜が咲いた。～① 髙橋さん、\r\n二行目\r\n\n\n■場面　一\nカンマ,入り\r\n"
               u"\n\n■\n見出しのない本文\r\n\n\n■ＡＢＣ\n\n\n■終章\n\r\n空行のあと\r\n"_s
            << u"sheets 1\npages 7\n"_s;
        // As in info, zero rows per page gives 0 pages.
        QTest::newRow("no lines per page") << QStringList{u"--col=0"_s} << int(Encoding::Utf8) << join(0, 0, false)
                                           << u"sheets 1\npages 0\n"_s;
    }
    void exportMatrix()
    {
        QFETCH(QStringList, options);
        QFETCH(int, encoding);
        QFETCH(QString, expected);
        QFETCH(QString, counts);
        const QString out = path(u"書き出し.txt"_s);
        // Removed first, so a file left by an earlier row cannot pass for this one.
        QFile::remove(out);
        const Run r = tool(QStringList{u"export"_s} + options + QStringList{path(u"見本.qlo"_s), out});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, counts);

        // Every line break of the exported file is CRLF, even where heading markup used a bare LF.
        // So CRs are dropped and each LF becomes CRLF before comparing.
        QString lines = expected;
        lines.remove(u'\r');
        lines.replace(u"\n"_s, u"\r\n"_s);
        const QByteArray bytes = readBytes(out);
        QCOMPARE(CStringCode().readText(encoding, out), lines);
        // UTF-8 and UTF-16LE files must start with their byte order mark; Shift-JIS files have
        // none.
        const QByteArray mark = encoding == Encoding::Utf8 ? QByteArray("\xEF\xBB\xBF")
            : encoding == Encoding::Utf16Le                 ? QByteArray("\xFF\xFE")
                                                            : QByteArray();
        QVERIFY(bytes.startsWith(mark));
        // For UTF-8 the whole file is checked byte for byte: the mark and then the text.
        if (encoding == Encoding::Utf8)
            QCOMPARE(bytes, mark + lines.toUtf8());
        // Only rows without headings and starting at item 1 begin with 桜.
        if (encoding == Encoding::ShiftJis && lines.startsWith(u"桜"_s))
            QVERIFY(bytes.startsWith("\x8D\xF7")); // 桜 in Shift-JIS, no mark
    }

    // Input, output and encoding failures exit with 1. Option mistakes exit with 2: item numbers
    // are 1-based and the sample has 5 items, so both 0 and 6 are out of range.
    void exportFailures_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        const QString in = path(u"見本.qlo"_s);
        const QString out = path(u"既存.txt"_s);
        QTest::newRow("missing input") << QStringList{path(u"無い.qlo"_s), out} << 1;
        QTest::newRow("unwritable output") << QStringList{in, path(u"無い/出力.txt"_s)} << 1;
        QTest::newRow("shift-jis cannot hold it")
            << QStringList{u"--to=sjis"_s, path(u"絵文字.qlo"_s), out} << 1;
        QTest::newRow("no such item") << QStringList{u"--item=6"_s, in, out} << 2;
        QTest::newRow("item 0") << QStringList{u"--item=0"_s, in, out} << 2;
        QTest::newRow("bad target") << QStringList{u"--target=chapter"_s, in, out} << 2;
        QTest::newRow("headings take no value") << QStringList{u"--headings=1"_s, in, out} << 2;
        QTest::newRow("auto is no target encoding") << QStringList{u"--to=auto"_s, in, out} << 2;
        QTest::newRow("one file") << QStringList{in} << 2;
    }
    void exportFailures()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        const QString out = path(u"既存.txt"_s);
        // 既存.txt is rewritten with "old" before each row. A failed export must leave an existing
        // output untouched and must not create the missing folder.
        QVERIFY(writeBytes(out, "old"));
        const Run r = tool(QStringList{u"export"_s} + args);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY(!r.err.isEmpty());
        QVERIFY(r.out.isEmpty());
        QCOMPARE(readBytes(out), QByteArray("old"));
        QVERIFY(!QFile::exists(path(u"無い/出力.txt"_s)));
    }

    // The code column is the number detect must print for each sample, followed by a line break.
    void detect_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("code");
        QTest::newRow("shift_jis") << u"shift_jis.txt"_s << u"932"_s;
        QTest::newRow("euc-jp") << u"euc-jp.txt"_s << u"51932"_s;
        QTest::newRow("iso-2022-jp") << u"iso-2022-jp.txt"_s << u"50220"_s;
        QTest::newRow("utf-8") << u"utf-8.txt"_s << u"65001"_s;
        QTest::newRow("utf-16le") << u"utf-16le.txt"_s << u"1200"_s;
        QTest::newRow("aozora bom") << u"aozora-bom.txt"_s << u"65001"_s;
        QTest::newRow("aozora novel") << u"aozora-chapter.txt"_s << u"932"_s;
    }
    void detect()
    {
        QFETCH(QString, file);
        QFETCH(QString, code);
        // Declares the local path used below, which hides the member function of the same name
        // within this slot.
        QUILLORY_REAL_FILE_OR_SKIP(path, file);
        const Run r = tool({u"detect"_s, path});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, code + u'\n');
    }
};

// The tests need no GUI, only an application object for QProcess and QTest.
QTEST_GUILESS_MAIN(TestTool)
#include "tst_tool.moc"
