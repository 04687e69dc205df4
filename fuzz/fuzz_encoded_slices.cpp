// The encoders the writers use, on any text (the bytes taken as UTF-16 code
// units) split at any point: encoding two slices must give the bytes of the
// whole, and UTF-8 and UTF-16LE must decode back to the text they were given.
#include "io/DiskEncoder.h"
#include "io/TextDecoders.h"

#include <QString>

#include <cstdlib>

namespace {

bool wellFormed(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                return false;
            ++i;
        } else if (c.isLowSurrogate() || c == u'\r' || c == u'\n' || c.unicode() == 0xFEFF) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QString text(reinterpret_cast<const QChar *>(data + 1), qsizetype((size - 1) / 2));
    qsizetype split = text.isEmpty() ? 0 : qsizetype(data[0]) % (text.size() + 1);
    if (split > 0 && split < text.size() && text.at(split).isLowSurrogate())
        --split; // the writer never cuts a pair

    for (int encoding = 1; encoding <= 3; ++encoding) {
        QByteArray whole;
        DiskEncoder one(encoding);
        const bool fits = one.encode(text, whole);
        QByteArray first, second;
        DiskEncoder two(encoding);
        const bool fitsFirst = two.encode(QStringView(text).first(split), first);
        const bool fitsSecond = two.encode(QStringView(text).sliced(split), second);
        if (fits != (fitsFirst && fitsSecond))
            std::abort();
        if (fits && whole != first + second)
            std::abort();
        if (!fits || !wellFormed(text))
            continue;
        if (encoding == 2 && TextDecoders::decodeUtf8(whole) != text)
            std::abort();
        if (encoding == 3 && TextDecoders::decodeUtf16Le(whole) != text)
            std::abort();
        if (encoding == 1)
            TextDecoders::decodeShiftJisLines(whole);
    }
    return 0;
}
