#include "text/StatusMetrics.h"

namespace StatusMetrics {

namespace {
qint64 ceilDiv(qint64 a, qint64 b)
{
    return a / b + (a % b ? 1 : 0);
}
} // namespace

qint64 countCharacters(QStringView text, bool labelDisplay)
{
    qint64 breaks = 0;
    qint64 label = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r' || c == u'\n') {
            ++breaks;
            if (c == u'\r' && label < 0)
                label = i;
        }
    }
    const qint64 k = (labelDisplay && label >= 0) ? label : 0;
    return text.size() - breaks - k;
}

void RowCounter::add(QStringView piece)
{
    if (m_width < 1)
        return;
    if (m_tail) {
        m_line += piece.size();
        return;
    }
    qsizetype start = 0;
    while (start < piece.size()) {
        const qsizetype lf = piece.indexOf(u'\n', start);
        if (lf < 0) {
            m_line += piece.size() - start;
            return;
        }
        const qint64 p = m_line + (lf - start);
        if (p == 0) {
            // An LF at the start of a line: the rest, LF included, is one
            // final line.
            m_tail = true;
            m_line = piece.size() - lf;
            return;
        }
        // The character before the LF is taken as the CR of the pair.
        m_rows += p == 1 ? 1 : ceilDiv(p - 1, m_width);
        m_line = 0;
        start = lf + 1;
    }
}

qint64 RowCounter::rows() const
{
    if (m_width < 1)
        return 0;
    return m_rows + ceilDiv(m_line, m_width);
}

qint64 RowCounter::pages(qint64 pageHeight) const
{
    if (m_width < 1 || pageHeight < 1)
        return 0;
    return ceilDiv(rows(), pageHeight);
}

qint64 countRows(QStringView text, qint64 rowWidth)
{
    RowCounter counter(rowWidth);
    counter.add(text);
    return counter.rows();
}

qint64 countPages(QStringView text, qint64 rowWidth, qint64 pageHeight)
{
    RowCounter counter(rowWidth);
    counter.add(text);
    return counter.pages(pageHeight);
}

} // namespace StatusMetrics
