#include "io/TextDecoders.h"

#include "io/CodePage932.h"

#include <QStringDecoder>
#include <QtEndian>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>

namespace {

// Writes UTF-16 units into a string sized for them, giving every line a CR LF
// end as it goes (see LineBreaks::withCrLfLines). Every input byte gives at
// most one unit, so the string starts at the byte count plus the last line's
// break; room for inserted CRs is made once, at the first LF that needs one.
class LineWriter
{
public:
    LineWriter(QString &out, QByteArrayView bytes)
        : m_out(out)
        , m_bytes(bytes)
    {
        m_out = QString(bytes.size() + 2, Qt::Uninitialized);
        m_begin = reinterpret_cast<char16_t *>(m_out.data());
        m_d = m_begin;
    }

    void put(char16_t u) { *m_d++ = u; }

#if defined(__SSE2__)
    // Sixteen ASCII bytes, none of them an LF.
    void putAsciiBlock(__m128i bytes)
    {
        const __m128i zero = _mm_setzero_si128();
        _mm_storeu_si128(reinterpret_cast<__m128i *>(m_d), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(m_d + 8), _mm_unpackhi_epi8(bytes, zero));
        m_d += 16;
    }
#endif

    // An ASCII byte at `at` in the input.
    void putAscii(char16_t c, qsizetype at)
    {
        if (c == u'\n' && (m_d == m_begin || m_d[-1] != u'\r')) {
            if (m_spare == 0)
                makeRoom(at);
            --m_spare;
            *m_d++ = u'\r';
        }
        *m_d++ = c;
    }

    void finish()
    {
        if (m_d != m_begin && m_d[-1] != u'\n') {
            *m_d++ = u'\r';
            *m_d++ = u'\n';
        }
        m_out.truncate(m_d - m_begin);
        m_out.squeeze(); // multi-byte characters left part of it unused
    }

private:
    void makeRoom(qsizetype at)
    {
        const QByteArrayView rest = m_bytes.sliced(at);
        m_spare = std::count(rest.begin(), rest.end(), '\n');
        const qsizetype used = m_d - m_begin;
        m_out.resize(m_out.size() + m_spare);
        m_begin = reinterpret_cast<char16_t *>(m_out.data());
        m_d = m_begin + used;
    }

    QString &m_out;
    QByteArrayView m_bytes;
    char16_t *m_begin = nullptr;
    char16_t *m_d = nullptr;
    qsizetype m_spare = 0;
};

} // namespace

namespace TextDecoders {

QString decodeUtf8(QByteArrayView bytes)
{
    // Only the first mark was the file's; QString::fromUtf8 would drop the
    // next one as well, and a U+FEFF there is text.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString out(bytes.size(), Qt::Uninitialized); // never more units than bytes
    const QChar *end = decoder.appendToBuffer(out.data(), bytes);
    out.truncate(end - out.constData());
    out.squeeze(); // Japanese takes three bytes a unit: give the rest back
    return out;
}

bool decodeWellFormedUtf8Lines(QByteArrayView bytes, QString &text)
{
    const auto *const begin = reinterpret_cast<const unsigned char *>(bytes.data());
    const unsigned char *const end = begin + bytes.size();
    const auto isCont = [](unsigned char c) { return (c & 0xC0) == 0x80; };
    LineWriter out(text, bytes);
    for (const unsigned char *p = begin; p < end;) {
        const unsigned c = *p;
        if (c < 0x80) {
#if defined(__SSE2__)
            // ASCII comes in runs: sixteen bytes at a time while it lasts.
            if (end - p >= 16) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
                if (_mm_movemask_epi8(v) == 0) {
                    if (_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))) == 0) {
                        out.putAsciiBlock(v);
                    } else {
                        for (int i = 0; i < 16; ++i)
                            out.putAscii(char16_t(p[i]), p + i - begin);
                    }
                    p += 16;
                    continue;
                }
            }
#endif
            out.putAscii(char16_t(c), p - begin);
            ++p;
        } else if (c < 0xC2) {
            return false; // a continuation byte, or an overlong lead
        } else if (c < 0xE0) {
            if (end - p < 2 || !isCont(p[1]))
                return false;
            out.put(char16_t((c & 0x1F) << 6 | (p[1] & 0x3F)));
            p += 2;
        } else if (c < 0xF0) {
            if (end - p < 3 || !isCont(p[1]) || !isCont(p[2]))
                return false;
            const char32_t u = (c & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F);
            if (u < 0x800 || QChar::isSurrogate(u))
                return false;
            out.put(char16_t(u));
            p += 3;
        } else if (c < 0xF5) {
            if (end - p < 4 || !isCont(p[1]) || !isCont(p[2]) || !isCont(p[3]))
                return false;
            const char32_t u = (c & 0x07) << 18 | (p[1] & 0x3F) << 12 | (p[2] & 0x3F) << 6 | (p[3] & 0x3F);
            if (u < 0x10000 || u > 0x10FFFF)
                return false;
            out.put(QChar::highSurrogate(u));
            out.put(QChar::lowSurrogate(u));
            p += 4;
        } else {
            return false;
        }
    }
    out.finish();
    return true;
}

QString decodeUtf16Le(QByteArrayView bytes)
{
    const qsizetype units = bytes.size() / 2;
    const bool oddByte = bytes.size() % 2 != 0;
    QString out(units + (oddByte ? 1 : 0), Qt::Uninitialized);
    // Units are taken as they are, lone surrogates included, so that such a
    // text is written back unchanged.
    if (units > 0) // an empty file has no data to copy from
        qFromLittleEndian<char16_t>(bytes.data(), units, out.data());
    if (oddByte)
        out[units] = QChar::ReplacementCharacter;
    return out;
}

// A slice at a time so that each slice's bytes and text are still in the
// cache when they are looked at again. 0A and 0D are only ever LF and CR,
// never part of a double-byte character, so lone LFs are found on the bytes.
// A byte below 40 is neither byte of a pair, so a slice that ends after one
// cuts no character in two.
QString decodeShiftJisLines(QByteArrayView bytes)
{
    constexpr qsizetype SliceBytes = 64 * 1024;
    const auto *const b = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    QString out(n + 2, Qt::Uninitialized); // a byte gives at most one unit
    qsizetype used = 0;
    for (qsizetype start = 0; start < n;) {
        qsizetype end = std::min(start + SliceBytes, n);
        if (end < n) {
            qsizetype cut = end;
            while (cut > start && b[cut - 1] >= 0x40)
                --cut;
            if (cut == start) { // no break at all in the slice: take more
                while (end < n && b[end - 1] >= 0x40)
                    ++end;
            } else {
                end = cut;
            }
        }
        qsizetype loneLf = b[start] == '\n' && (start == 0 || b[start - 1] != '\r');
        for (qsizetype i = start + 1; i < end; ++i)
            loneLf += (b[i] == '\n') & (b[i - 1] != '\r');

        const QString part = CodePage932::decode(bytes.sliced(start, end - start));
        const qsizetype room = used + part.size() + loneLf + (n - end) + 2;
        if (room > out.size())
            out.resize(room);
        char16_t *d = reinterpret_cast<char16_t *>(out.data()) + used;
        if (loneLf == 0) {
            d = std::copy_n(QStringView(part).utf16(), part.size(), d);
        } else {
            char16_t previous = used > 0 ? d[-1] : 0;
            for (const QChar ch : part) {
                const char16_t c = ch.unicode();
                if (c == u'\n' && previous != u'\r')
                    *d++ = u'\r';
                *d++ = c;
                previous = c;
            }
        }
        used = d - reinterpret_cast<const char16_t *>(out.constData());
        start = end;
    }
    if (used > 0 && out.at(used - 1) != u'\n') {
        out[used++] = u'\r';
        out[used++] = u'\n';
    }
    out.truncate(used);
    out.squeeze(); // double-byte characters left up to half of it unused
    return out;
}

} // namespace TextDecoders
