#include "text/CrLfText.h"

#include <algorithm>
#include <utility>

namespace {

constexpr char16_t Cr = u'\r';
constexpr char16_t Lf = u'\n';
// Characters the widget's document turns into a paragraph break when they
// are inserted (besides CR and LF): each is one CR LF in the program's text.
constexpr char16_t ParagraphSeparator = 0x2029;
constexpr char16_t FrameStart = 0xFDD0;
constexpr char16_t FrameEnd = 0xFDD1;

bool isOtherBreak(char16_t c)
{
    return c == Lf || c == ParagraphSeparator || c == FrameStart || c == FrameEnd;
}

} // namespace

QString CrLfText::withCrLf(const QString &text)
{
    const qsizetype size = text.size();
    const QChar *d = text.constData();
    qsizetype first = -1;
    for (qsizetype i = 0; i < size && first < 0; ++i) {
        const char16_t c = d[i].unicode();
        if (c == Cr) {
            if (i + 1 < size && d[i + 1] == Lf)
                ++i;
            else
                first = i;
        } else if (isOtherBreak(c)) {
            first = i;
        }
    }
    if (first < 0)
        return text;

    QString out;
    out.reserve(size + 16);
    out.append(QStringView(text).first(first));
    for (qsizetype i = first; i < size; ++i) {
        const char16_t c = d[i].unicode();
        if (c == Cr) {
            if (i + 1 < size && d[i + 1] == Lf)
                ++i;
            out.append(u"\r\n");
        } else if (isOtherBreak(c)) {
            out.append(u"\r\n");
        } else {
            out.append(d[i]);
        }
    }
    return out;
}

void CrLfText::collectBreaks(QStringView text, qsizetype offset, QList<qsizetype> &out)
{
    // A CR on the view's last unit has no LF in it: callers that want it
    // counted give one unit more.
    const QChar *d = text.data();
    const qsizetype last = text.size() - 1;
    for (qsizetype i = 0; i < last; ++i) {
        if (d[i] == Cr && d[i + 1] == Lf)
            out.append(offset + i);
    }
}

void CrLfText::reset(const QString &text)
{
    m_text = text;
    m_spare = QString();
    m_breaks.clear();
    collectBreaks(m_text, 0, m_breaks);
    ++m_revision;
}

qsizetype CrLfText::breakIndexAt(qsizetype position) const
{
    return std::lower_bound(m_breaks.cbegin(), m_breaks.cend(), position) - m_breaks.cbegin();
}

qint32 CrLfText::textPosition(qsizetype widgetPos) const
{
    const qsizetype at = qBound<qsizetype>(0, widgetPos, widgetSize());
    // Each line break before the position is one unit in the widget and two
    // here. Break k sits at widget position m_breaks[k] - k, rising with k.
    qsizetype lo = 0;
    qsizetype hi = m_breaks.size();
    while (lo < hi) {
        const qsizetype mid = lo + (hi - lo) / 2;
        if (m_breaks.at(mid) - mid < at)
            lo = mid + 1;
        else
            hi = mid;
    }
    return qint32(at + lo);
}

qsizetype CrLfText::widgetPosition(qint32 textPos) const
{
    if (textPos <= 0)
        return 0;
    const qsizetype at = qMin<qsizetype>(textPos, m_text.size());
    // Every CR before the position is one unit fewer in the widget; between
    // a CR and its LF that lands on the end of the line.
    return at - breakIndexAt(at);
}

CrLfText::Change CrLfText::apply(qsizetype from, qsizetype removed, const QString &inserted)
{
    Change change;
    const qsizetype size = m_text.size();
    const QChar *o = m_text.constData();
    const qsizetype start = qMin<qsizetype>(textPosition(from), size);
    qsizetype oldEnd = start;
    for (qsizetype units = removed; units > 0 && oldEnd < size; --units)
        oldEnd += (o[oldEnd] == Cr && oldEnd + 1 < size && o[oldEnd + 1] == Lf) ? 2 : 1;
    if (QStringView(m_text).sliced(start, oldEnd - start) == QStringView(inserted))
        return change;

    {
        // The new text goes into the buffer the text before the last change
        // left behind: written memory, no fresh pages to fault in.
        QString next = std::move(m_spare);
        next.resize(0);
        const qsizetype needed = size - (oldEnd - start) + inserted.size();
        if (next.capacity() < needed)
            next.reserve(needed + needed / 8 + 256); // room to grow while typing
        next.append(QStringView(m_text).first(start));
        next.append(inserted);
        next.append(QStringView(m_text).sliced(oldEnd));
        change.before = std::exchange(m_text, std::move(next));
    }
    ++m_revision;

    // Breaks the change touched (a pair's CR from one before the start to
    // the last removed unit) are found anew; those behind it move.
    const qsizetype newEnd = start + inserted.size();
    const qsizetype delta = newEnd - oldEnd;
    const qsizetype scanFrom = qMax<qsizetype>(0, start - 1);
    const qsizetype lo = breakIndexAt(scanFrom);
    const qsizetype hi = breakIndexAt(oldEnd);
    if (delta != 0) {
        qsizetype *b = m_breaks.data();
        for (qsizetype i = hi, n = m_breaks.size(); i < n; ++i)
            b[i] += delta;
    }
    QList<qsizetype> found;
    const qsizetype scanEnd = qMin(newEnd + 1, m_text.size());
    if (scanEnd > scanFrom)
        collectBreaks(QStringView(m_text).sliced(scanFrom, scanEnd - scanFrom), scanFrom, found);
    if (hi > lo || !found.isEmpty()) {
        m_breaks.remove(lo, hi - lo);
        m_breaks.insert(lo, found.size(), 0);
        std::copy(found.cbegin(), found.cend(), m_breaks.begin() + lo);
    }

    change.changed = true;
    change.start = start;
    change.oldEnd = oldEnd;
    change.newEnd = newEnd;
    return change;
}

void CrLfText::recycle(QString &&old)
{
    // Only a buffer no history record or snapshot still shares.
    if (old.isDetached())
        m_spare = std::move(old);
}
