/*
 * Checks the status-bar counts: characters in clear mode and in label mode, rows wrapped at a
 * given width, and pages of a given height. The counts are checked on whole texts and when the
 * text reaches RowCounter or TextTally in pieces. Table rows pin exact numbers, and every cut of a
 * text into two pieces must give the same count. Seeded random pieces are checked against
 * plainRows, a slow line-by-line statement of the same rule, so a break split across pieces (a CR
 * in one, its LF in the next) cannot change the result.
 */
#include "text/StatusMetrics.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace StatusMetrics;

namespace {

// The row rule written out plainly, line by line over the whole text: an
// LF ends a line whose last character is taken as its CR; an LF that starts
// a line makes the rest of the text one line.
qint64 plainRows(const QString &text, qint64 width)
{
    // Ceiling division: at width 20, 21 characters take 2 rows and 20 take 1. Callers pass widths
    // of at least 1, so the division is never by zero.
    const auto up = [width](qint64 n) { return (n + width - 1) / width; };
    qint64 rows = 0;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype lf = text.indexOf(u'\n', start);
        // With no further LF, or an LF right at the line start, everything left counts as one
        // line. So "\nab" at width 20 gives up(3) = 1 row.
        if (lf < 0 || lf == start)
            return rows + up(text.size() - start);
        // p counts the line's characters plus the one taken as its CR. A bare break (p == 1) still
        // takes a row; otherwise the characters before that last one are wrapped. So 21 letters
        // plus CR LF at width 20 give p = 22 and up(21) = 2 rows.
        const qint64 p = lf - start;
        rows += p == 1 ? 1 : up(p - 1);
        start = lf + 1;
    }
    // Reached only when the text ends right after an LF; an empty text gives 0.
    return rows;
}

} // namespace

class TestStatusMetrics : public QObject
{
    Q_OBJECT

private slots:
    // Clear mode counts every character except CR and LF: in "breaks never count" only a and b
    // count. Label mode drops the text before the first CR and counts everything when there is no
    // CR.
    void characters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("labelDisplay");
        QTest::addColumn<qint64>("count");
        QTest::newRow("empty") << QString() << true << qint64(0);
        QTest::newRow("clear mode counts label") << u"見出し\r\nabc"_s << false << qint64(6);
        QTest::newRow("label mode leaves label out") << u"見出し\r\nabc"_s << true << qint64(3);
        QTest::newRow("label mode, no CR") << u"見出しabc"_s << true << qint64(6);
        QTest::newRow("breaks never count") << u"\r\n\r\na\nb\r"_s << false << qint64(2);
        QTest::newRow("label mode, text starts with CR") << u"\r\nabc"_s << true << qint64(3);
    }
    void characters()
    {
        QFETCH(QString, text);
        QFETCH(bool, labelDisplay);
        QFETCH(qint64, count);
        QCOMPARE(countCharacters(text, labelDisplay), count);
    }

    // Pages are rows divided by page height, rounded up. 1200 characters at width 30 make 40 rows,
    // one page of 40; one more character makes 41 rows and 2 pages. A width below 1 gives no rows,
    // while a zero height still counts rows but gives no pages.
    void pages_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("rowWidth");
        QTest::addColumn<qint64>("pageHeight");
        QTest::addColumn<qint64>("rows");
        QTest::addColumn<qint64>("pages");
        const QString twenty(20, u'あ');
        QTest::newRow("empty") << QString() << 20ll << 20ll << 0ll << 0ll;
        QTest::newRow("label and line") << u"見出し\r\nabc"_s << 20ll << 20ll << 2ll << 1ll;
        QTest::newRow("exactly a row") << twenty + u"\r\n"_s << 20ll << 20ll << 1ll << 1ll;
        QTest::newRow("one over a row") << twenty + u"い\r\n"_s << 20ll << 20ll << 2ll << 1ll;
        QTest::newRow("two empty lines") << u"\r\n\r\n"_s << 20ll << 20ll << 2ll << 1ll;
        QTest::newRow("no line break") << u"abc"_s << 20ll << 20ll << 1ll << 1ll;
        QTest::newRow("20 lines one sheet") << u"a\r\n"_s.repeated(20) << 20ll << 20ll << 20ll << 1ll;
        QTest::newRow("21 lines two sheets") << u"a\r\n"_s.repeated(21) << 20ll << 20ll << 21ll << 2ll;
        QTest::newRow("1200 chars, 30x40") << QString(1200, u'字') << 30ll << 40ll << 40ll << 1ll;
        QTest::newRow("1201 chars, 30x40") << QString(1201, u'字') << 30ll << 40ll << 41ll << 2ll;
        QTest::newRow("rest starting with LF") << u"\nab"_s << 20ll << 20ll << 1ll << 1ll;
        QTest::newRow("zero row width") << u"abc"_s << 0ll << 20ll << 0ll << 0ll;
        QTest::newRow("zero page height") << u"abc"_s << 20ll << 0ll << 1ll << 0ll;
        QTest::newRow("negative sizes") << u"abc"_s << -5ll << -1ll << 0ll << 0ll;
    }
    void pages()
    {
        QFETCH(QString, text);
        QFETCH(qint64, rowWidth);
        QFETCH(qint64, pageHeight);
        QFETCH(qint64, rows);
        QFETCH(qint64, pages);
        QCOMPARE(countRows(text, rowWidth), rows);
        QCOMPARE(countPages(text, rowWidth, pageHeight), pages);

        // Handed over in two pieces, cut anywhere, the count is the same.
        for (qsizetype cut = 0; cut <= text.size(); ++cut) {
            // cut runs from 0 to the full size, so an empty first piece, an empty last piece and a
            // cut between CR and LF are all tried.
            RowCounter counter(rowWidth);
            counter.add(QStringView(text).first(cut));
            counter.add(QStringView(text).sliced(cut));
            QCOMPARE(counter.rows(), rows);
            QCOMPARE(counter.pages(pageHeight), pages);
        }
    }

    // Line breaks, lone CRs and LFs and empty lines at the joints of many
    // pieces: the counter must agree with counting the joined text.
    void piecesCountAsTheirJoin()
    {
        // A fixed seed gives the same pieces on every run, so a failure repeats.
        QRandomGenerator random(20261213);
        const QStringList atoms{u"a"_s, u"字"_s, u"\r\n"_s, u"\n"_s, u"\r"_s, QString()};
        for (int round = 0; round < 2000; ++round) {
            QStringList pieces;
            // bounded(lowest, highest) leaves out highest: 1 to 7 pieces of 0 to 5 atoms each, and
            // widths 1 to 4. The empty atom lets whole pieces be empty.
            const int count = random.bounded(1, 8);
            for (int i = 0; i < count; ++i) {
                QString piece;
                const int length = random.bounded(0, 6);
                for (int k = 0; k < length; ++k)
                    piece += atoms.at(random.bounded(qsizetype(atoms.size())));
                pieces.append(piece);
            }
            const qint64 width = random.bounded(1, 5);
            RowCounter counter(width);
            for (const QString &piece : pieces)
                counter.add(piece);
            QCOMPARE(counter.rows(), plainRows(pieces.join(QString()), width));
        }
    }

    // The one-pass tally over random pieces: its characters and both row
    // counts agree with the joined text counted plainly; a width below 1
    // counts no rows.
    void tallyCountsAsTheJoin()
    {
        QRandomGenerator random(20261214);
        const QStringList atoms{u"a"_s, u"字"_s, u"\r\n"_s, u"\n"_s, u"\r"_s, u"\t"_s, QString()};
        for (int round = 0; round < 2000; ++round) {
            QStringList pieces;
            const int count = random.bounded(1, 8);
            for (int i = 0; i < count; ++i) {
                QString piece;
                const int length = random.bounded(0, 30);
                for (int k = 0; k < length; ++k)
                    piece += atoms.at(random.bounded(qsizetype(atoms.size())));
                pieces.append(piece);
            }
            const qint64 width = random.bounded(1, 5);
            // otherWidth runs from -1 to 4, so zero and negative widths are tried. For those the
            // expected row count is 0, since plainRows cannot take them.
            const qint64 otherWidth = random.bounded(-1, 5);
            TextTally tally(width, otherWidth);
            for (const QString &piece : pieces)
                tally.add(piece);
            const QString joined = pieces.join(QString());
            // The tally's character count follows clear mode, so label text counts and breaks do
            // not.
            QCOMPARE(tally.characters(), countCharacters(joined, false));
            QCOMPARE(tally.rows().rows(), plainRows(joined, width));
            QCOMPARE(tally.otherRows().rows(), otherWidth < 1 ? 0 : plainRows(joined, otherWidth));
        }
    }
};

QTEST_GUILESS_MAIN(TestStatusMetrics)
#include "tst_status_metrics.moc"
