#pragma once
#include <QtGlobal>

// How well the bytes read as each of three multi-byte encodings: two points
// per double-byte character, three per triple-byte one. Each encoding is
// scanned from the start, and a match skips its other bytes. Scores can
// exceed the int range on files of more than about 1 GB.
namespace EncodingScores {

struct Scores
{
    qint64 sjis = 0;
    qint64 euc = 0;
    qint64 utf8 = 0;

    friend bool operator==(const Scores &, const Scores &) = default;
};

// The scans as the rules read, a byte at a time.
Scores plain(const unsigned char *b, qsizetype n);

#if defined(__SSE2__)
// The same scores, 64 bytes at a time.
Scores fast(const unsigned char *b, qsizetype n);
#endif

// The fastest of the two this build has: what detection uses.
Scores scoreContent(const unsigned char *b, qsizetype n);

} // namespace EncodingScores
