// Encoding detection and the three decoders on any bytes, reaching past the
// writer's and the scorer's block sizes: the fast scorer must agree with the
// plain byte-by-byte one, and no decoder may crash.
#include "io/CStringCode.h"
#include "io/EncodingScores.h"
#include "io/TextDecoders.h"

#include <QByteArrayView>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(data);
    const qsizetype n = qsizetype(size);
    if (EncodingScores::scoreContent(bytes, n) != EncodingScores::plain(bytes, n))
        std::abort();
    CStringCode::detectCodePage(reinterpret_cast<const char *>(data), n);

    const QByteArrayView view(data, n);
    TextDecoders::decodeShiftJisLines(view);
    TextDecoders::decodeUtf8(view);
    TextDecoders::decodeUtf16Le(view);
    QString text;
    TextDecoders::decodeWellFormedUtf8Lines(view, text);
    return 0;
}
