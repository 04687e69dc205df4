#include "io/DiskEncoder.h"

#include "io/ByteOrderMarks.h"
#include "io/CStringCode.h"
#include "io/CodePage932.h"
#include "io/LineBreaks.h"

#include <QtEndian>

#include <optional>
#include <utility>

using ByteOrderMarks::Utf16LeBom;
using ByteOrderMarks::Utf8Bom;
using LineBreaks::hasDiskLineBreaks;
using LineBreaks::toDiskLineBreaks;

namespace {

// Slices never split a surrogate pair, so a lone surrogate here is one in
// the text: it has no UTF-8 form, and the text is refused.
bool encodeUtf8(QStringView slice, QByteArray &bytes)
{
    bytes.resize(slice.size() * 3); // LF, or a pair of units, takes less
    auto *d = reinterpret_cast<unsigned char *>(bytes.data());
    const char16_t *s = slice.utf16();
    const qsizetype n = slice.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = s[i];
        if (u < 0x80) {
            if (u == u'\r')
                continue;
            if (u == u'\n')
                *d++ = '\r';
            *d++ = static_cast<unsigned char>(u);
        } else if (u < 0x800) {
            *d++ = static_cast<unsigned char>(0xC0 | u >> 6);
            *d++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
        } else if (!QChar::isSurrogate(u)) {
            *d++ = static_cast<unsigned char>(0xE0 | u >> 12);
            *d++ = static_cast<unsigned char>(0x80 | (u >> 6 & 0x3F));
            *d++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
        } else if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(s[i + 1])) {
            const char32_t c = QChar::surrogateToUcs4(u, s[++i]);
            *d++ = static_cast<unsigned char>(0xF0 | c >> 18);
            *d++ = static_cast<unsigned char>(0x80 | (c >> 12 & 0x3F));
            *d++ = static_cast<unsigned char>(0x80 | (c >> 6 & 0x3F));
            *d++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else {
            return false;
        }
    }
    bytes.truncate(d - reinterpret_cast<const unsigned char *>(bytes.constData()));
    return true;
}

// Units go out as they are; UTF-16 keeps even a lone surrogate exactly.
void encodeUtf16Le(QStringView slice, QByteArray &bytes)
{
    bytes.resize(slice.size() * 4); // every unit could be an LF
    uchar *d = reinterpret_cast<uchar *>(bytes.data());
    for (const QChar ch : slice) {
        const char16_t u = ch.unicode();
        if (u == u'\r')
            continue;
        if (u == u'\n') {
            qToLittleEndian<char16_t>(u'\r', d);
            d += 2;
        }
        qToLittleEndian<char16_t>(u, d);
        d += 2;
    }
    bytes.truncate(d - reinterpret_cast<const uchar *>(bytes.constData()));
}

} // namespace

QByteArrayView DiskEncoder::mark() const
{
    return m_encoding == Encoding::Utf8 ? Utf8Bom : m_encoding == Encoding::Utf16Le ? Utf16LeBom
                                                                                     : QByteArrayView();
}

bool DiskEncoder::encode(QStringView slice, QByteArray &bytes)
{
    switch (m_encoding) {
    case Encoding::ShiftJis: {
        // The usual text has CR LF lines already: convert it as it is.
        std::optional<QByteArray> encoded = CodePage932::encode(slice);
        if (encoded && !hasDiskLineBreaks(*encoded)) {
            toDiskLineBreaks(slice, m_diskForm);
            encoded = CodePage932::encode(m_diskForm);
        }
        if (!encoded)
            return false;
        bytes = std::move(*encoded);
        return true;
    }
    case Encoding::Utf8:
        return encodeUtf8(slice, bytes);
    case Encoding::Utf16Le:
        encodeUtf16Le(slice, bytes);
        return true;
    default:
        return false;
    }
}
