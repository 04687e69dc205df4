#pragma once
#include <QStringView>

// Pure counts behind the status bar and the export report; one pass each.
namespace StatusMetrics {

// Characters of the text without CR and LF; with labelDisplay on, the label
// line (before the first CR) is left out.
qint64 countCharacters(QStringView text, bool labelDisplay);

// Pages of pageHeight rows when every line is cut into rows of rowWidth
// characters. A rowWidth or pageHeight below 1 gives 0 instead of dividing
// by zero or counting backwards.
qint64 countPages(QStringView text, qint64 rowWidth, qint64 pageHeight);

// The rows that countPages lays out, before they are divided into pages.
qint64 countRows(QStringView text, qint64 rowWidth);

// countRows of a text handed over in pieces (an export joins thousands of
// bodies): the same count as for the pieces joined, without joining them.
class RowCounter
{
public:
    explicit RowCounter(qint64 rowWidth) : m_width(rowWidth) {}
    void add(QStringView piece);
    // A run of `length` characters free of LF, followed by an LF when
    // `endsLine`: for a caller that has found the LFs itself.
    void addRun(qint64 length, bool endsLine);
    qint64 rows() const;
    // Pages of pageHeight rows; 0 for a format below 1.
    qint64 pages(qint64 pageHeight) const;

private:
    qint64 m_width;
    qint64 m_rows = 0;
    // Characters of the line not yet ended by an LF.
    qint64 m_line = 0;
    // An LF that starts a line makes the whole rest of the text one line.
    bool m_tail = false;
};

// The characters (as countCharacters without label display) and the rows of
// two widths of a text handed over in pieces, each piece scanned once: the
// report of a whole outline, without joining its bodies.
class TextTally
{
public:
    TextTally(qint64 rowWidth, qint64 otherRowWidth) : m_rows(rowWidth), m_otherRows(otherRowWidth) {}
    void add(QStringView piece);
    qint64 characters() const { return m_characters; }
    const RowCounter &rows() const { return m_rows; }
    const RowCounter &otherRows() const { return m_otherRows; }

private:
    qint64 m_characters = 0;
    RowCounter m_rows;
    RowCounter m_otherRows;
};

} // namespace StatusMetrics
