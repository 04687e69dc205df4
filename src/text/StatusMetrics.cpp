#include "text/StatusMetrics.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

void RowCounter::addRun(qint64 length, bool endsLine)
{
    if (m_width < 1)
        return;
    if (m_tail || !endsLine) {
        m_line += length + (endsLine ? 1 : 0);
        return;
    }
    const qint64 p = m_line + length;
    if (p == 0) {
        // As in add(): from this LF on, one final line.
        m_tail = true;
        m_line = 1;
        return;
    }
    m_rows += p == 1 ? 1 : ceilDiv(p - 1, m_width);
    m_line = 0;
}

void TextTally::add(QStringView piece)
{
    const char16_t *text = piece.utf16();
    const qsizetype n = piece.size();
    qsizetype breaks = 0;
    qsizetype start = 0; // of the line not yet ended
    const auto endLine = [this, &start](qsizetype lf) {
        m_rows.addRun(lf - start, true);
        m_otherRows.addRun(lf - start, true);
        start = lf + 1;
    };
    qsizetype i = 0;
#if defined(__SSE2__)
    // Eight characters a step; most steps hold no line break at all.
    const __m128i cr = _mm_set1_epi16(short(u'\r'));
    const __m128i lf = _mm_set1_epi16(short(u'\n'));
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i));
        const __m128i isCr = _mm_cmpeq_epi16(v, cr);
        const __m128i isLf = _mm_cmpeq_epi16(v, lf);
        const unsigned any = unsigned(_mm_movemask_epi8(_mm_or_si128(isCr, isLf)));
        if (!any)
            continue;
        // The masks have two bits a character; the even ones are enough.
        breaks += std::popcount(any & 0x5555u);
        for (unsigned lfs = unsigned(_mm_movemask_epi8(isLf)) & 0x5555u; lfs; lfs &= lfs - 1)
            endLine(i + std::countr_zero(lfs) / 2);
    }
#endif
    for (; i < n; ++i) {
        if (text[i] == u'\r') {
            ++breaks;
        } else if (text[i] == u'\n') {
            ++breaks;
            endLine(i);
        }
    }
    m_rows.addRun(n - start, false);
    m_otherRows.addRun(n - start, false);
    m_characters += n - breaks;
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
