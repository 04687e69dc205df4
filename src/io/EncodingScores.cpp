#include "io/EncodingScores.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <array>
#include <cstring>

using EncodingScores::Scores;

namespace {

#if defined(__SSE2__)

// The scan in 64-byte blocks, a bit per byte. Each skip-ahead scan becomes
// bit arithmetic:
// - UTF-8 needs no scan at all: the bytes a match skips are continuation
//   bytes, which start nothing, so every lead byte followed by the right
//   continuation bytes scores where it stands.
// - Shift-JIS: where a pair may start at i (lead byte, then trail byte), the
//   scan takes i unless it took i - 1. In a run of such positions it takes
//   every second one from the run's start (pairStarts).
// - EUC-JP: 8E and 8F are never the second or third byte of anything, so
//   every 8E + kana and 8F + two EUC bytes scores; the bytes they cover are
//   taken out, and the pairs of plain EUC bytes are then found like
//   Shift-JIS pairs.
namespace Simd {

// Per byte class, a bit per byte of a 64-byte block.
struct Masks
{
    quint64 sjisLead = 0;  // 81-9F, E0-FC
    quint64 sjisTrail = 0; // 40-7E, 80-FC
    quint64 euc = 0;       // A1-FE
    quint64 kana = 0;      // A1-DF
    quint64 x8e = 0;
    quint64 x8f = 0;
    quint64 utf8Lead2 = 0; // C0-DF
    quint64 utf8Lead3 = 0; // E0-EF
    quint64 utf8Cont = 0;  // 80-BF
};

Masks classify(const unsigned char *p)
{
    Masks m;
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16 * k));
        // Signed compares: bytes 80-FF are negative, so "above t" for a t in
        // 80-FF holds every ASCII byte as well; a difference of two such
        // tests leaves them out.
        const auto above = [&v](unsigned char t) { return _mm_cmpgt_epi8(v, _mm_set1_epi8(char(t))); };
        const auto equal = [&v](unsigned char t) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(char(t))); };
        const auto without = [](__m128i a, __m128i b) { return _mm_andnot_si128(b, a); };
        const __m128i high = _mm_cmpgt_epi8(_mm_setzero_si128(), v);
        const __m128i a80 = above(0x80);
        const __m128i a9F = above(0x9F);
        const __m128i aA0 = above(0xA0);
        const __m128i aBF = above(0xBF);
        const __m128i aDF = above(0xDF);
        const __m128i aEF = above(0xEF);
        const __m128i aFC = above(0xFC);
        const __m128i aFE = above(0xFE);
        const __m128i ascii40to7E = _mm_and_si128(above(0x3F), _mm_cmplt_epi8(v, _mm_set1_epi8(0x7F)));
        const auto bits = [k](__m128i x) { return quint64(unsigned(_mm_movemask_epi8(x))) << (16 * k); };
        m.sjisLead |= bits(_mm_or_si128(without(a80, a9F), without(aDF, aFC)));
        m.sjisTrail |= bits(_mm_or_si128(ascii40to7E, without(high, aFC)));
        m.euc |= bits(without(aA0, aFE));
        m.kana |= bits(without(aA0, aDF));
        m.x8e |= bits(equal(0x8E));
        m.x8f |= bits(equal(0x8F));
        m.utf8Lead2 |= bits(without(aBF, aDF));
        m.utf8Lead3 |= bits(without(aDF, aEF));
        m.utf8Cont |= bits(without(high, aBF));
    }
    return m;
}

// Without POPCNT in the baseline instruction set std::popcount is a library
// call; this is the same count inline.
qint64 bitCount(quint64 x)
{
    x = x - ((x >> 1) & 0x5555555555555555);
    x = (x & 0x3333333333333333) + ((x >> 2) & 0x3333333333333333);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0F;
    return qint64((x * 0x0101010101010101) >> 56);
}

// The positions a left-to-right scan takes among the possible pair starts
// `m`: x[i] = m[i] and not x[i - 1], with x[-1] = `taken` (the previous
// block's last bit, updated for the next block). In each run of ones that is
// every second position from the run's start; a run's start parity picks
// the even or the odd positions, and adding a run's start bit to `m` clears
// exactly that run.
quint64 pairStarts(quint64 m, quint64 &taken)
{
    constexpr quint64 Even = 0x5555555555555555;
    const quint64 starts = m & ~(m << 1);
    quint64 evenStarts = starts & Even;
    quint64 oddStarts = starts & ~Even;
    if (taken) {
        // Byte 0 belongs to the pair taken last: its run, if any, begins
        // (in effect) one byte earlier.
        evenStarts &= ~quint64(1);
        oddStarts |= m & 1;
    }
    const quint64 x = (m & ~(m + evenStarts) & Even) | (m & ~(m + oddStarts) & ~Even);
    taken = x >> 63;
    return x;
}

Scores score(const unsigned char *b, qsizetype n)
{
    Scores s;
    const qsizetype blocks = (n + 63) / 64;
    // Bytes past the end are zero, which is in no class: nothing can match
    // across the end.
    unsigned char last[64];
    const auto masksOf = [&](qsizetype k) {
        if (k >= blocks)
            return Masks();
        if ((k + 1) * 64 <= n)
            return classify(b + 64 * k);
        memset(last, 0, sizeof last);
        memcpy(last, b + 64 * k, size_t(n - 64 * k));
        return classify(last);
    };
    // The class of the byte one or two further on, across into the next block.
    const auto next1 = [](quint64 here, quint64 after) { return here >> 1 | after << 63; };
    const auto next2 = [](quint64 here, quint64 after) { return here >> 2 | after << 62; };

    quint64 sjisTaken = 0;
    quint64 eucTaken = 0;
    quint64 coveredIn = 0; // bytes of this block covered by an 8E or 8F match before it
    Masks m = masksOf(0);
    for (qsizetype k = 0; k < blocks; ++k) {
        const Masks after = masksOf(k + 1);

        s.sjis += 2 * bitCount(pairStarts(m.sjisLead & next1(m.sjisTrail, after.sjisTrail), sjisTaken));

        const quint64 euc1 = next1(m.euc, after.euc);
        const quint64 kanaPairs = m.x8e & next1(m.kana, after.kana);
        const quint64 triples = m.x8f & euc1 & next2(m.euc, after.euc);
        const quint64 covered = coveredIn | kanaPairs << 1 | triples << 1 | triples << 2;
        coveredIn = ((kanaPairs | triples) >> 63) | ((triples >> 62) & 1) | (triples >> 63) << 1;
        s.euc += 2 * bitCount(pairStarts(m.euc & euc1 & ~covered, eucTaken)) + 2 * bitCount(kanaPairs)
                 + 3 * bitCount(triples);

        const quint64 cont1 = next1(m.utf8Cont, after.utf8Cont);
        s.utf8 += 2 * bitCount(m.utf8Lead2 & cont1)
                  + 3 * bitCount(m.utf8Lead3 & cont1 & next2(m.utf8Cont, after.utf8Cont));
        m = after;
    }
    return s;
}

} // namespace Simd

#endif

// Byte ranges of the scoring passes, one table lookup per byte.
namespace ByteClasses {
enum : unsigned char {
    SjisLead = 0x01,  // 81-9F, E0-FC
    SjisTrail = 0x02, // 40-7E, 80-FC
    EucByte = 0x04,   // A1-FE
    EucKana = 0x08,   // A1-DF, after 8E
    Utf8Lead2 = 0x10, // C0-DF
    Utf8Lead3 = 0x20, // E0-EF
    Utf8Cont = 0x40,  // 80-BF
};

constexpr std::array<unsigned char, 256> make()
{
    std::array<unsigned char, 256> t{};
    const auto in = [](int c, int lo, int hi) { return c >= lo && c <= hi; };
    for (int c = 0; c < 256; ++c) {
        unsigned char f = 0;
        if (in(c, 0x81, 0x9F) || in(c, 0xE0, 0xFC))
            f |= SjisLead;
        if (in(c, 0x40, 0x7E) || in(c, 0x80, 0xFC))
            f |= SjisTrail;
        if (in(c, 0xA1, 0xFE))
            f |= EucByte;
        if (in(c, 0xA1, 0xDF))
            f |= EucKana;
        if (in(c, 0xC0, 0xDF))
            f |= Utf8Lead2;
        if (in(c, 0xE0, 0xEF))
            f |= Utf8Lead3;
        if (in(c, 0x80, 0xBF))
            f |= Utf8Cont;
        t[size_t(c)] = f;
    }
    return t;
}

constexpr std::array<unsigned char, 256> table = make();
} // namespace ByteClasses

} // namespace

namespace EncodingScores {

Scores plain(const unsigned char *b, qsizetype n)
{
    const auto &cls = ByteClasses::table;
    Scores s;
    for (qsizetype i = 0; i < n - 1; ++i) {
        if ((cls[b[i]] & ByteClasses::SjisLead) && (cls[b[i + 1]] & ByteClasses::SjisTrail)) {
            s.sjis += 2;
            ++i;
        }
    }
    for (qsizetype i = 0; i < n - 1; ++i) {
        const unsigned char b1 = b[i];
        const unsigned char c2 = cls[b[i + 1]];
        if ((cls[b1] & c2 & ByteClasses::EucByte) || (b1 == 0x8E && (c2 & ByteClasses::EucKana))) {
            s.euc += 2;
            ++i;
        } else if (b1 == 0x8F && i < n - 2 && (c2 & cls[b[i + 2]] & ByteClasses::EucByte)) {
            s.euc += 3;
            i += 2;
        }
    }
    for (qsizetype i = 0; i < n - 1; ++i) {
        const unsigned char c1 = cls[b[i]];
        const unsigned char c2 = cls[b[i + 1]];
        if ((c1 & ByteClasses::Utf8Lead2) && (c2 & ByteClasses::Utf8Cont)) {
            s.utf8 += 2;
            ++i;
        } else if ((c1 & ByteClasses::Utf8Lead3) && i < n - 2 && (c2 & cls[b[i + 2]] & ByteClasses::Utf8Cont)) {
            s.utf8 += 3;
            i += 2;
        }
    }
    return s;
}

#if defined(__SSE2__)
Scores fast(const unsigned char *b, qsizetype n)
{
    return Simd::score(b, n);
}
#endif

Scores scoreContent(const unsigned char *b, qsizetype n)
{
#if defined(__SSE2__)
    return Simd::score(b, n);
#else
    return plain(b, n);
#endif
}

} // namespace EncodingScores
