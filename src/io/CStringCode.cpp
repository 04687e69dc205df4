/*
 * Reads and writes text files in a chosen or detected encoding. readTextResult reads the whole
 * file once and picks the encoding: detection for Auto, otherwise a leading byte-order mark over
 * the UTF-8 or UTF-16LE request. It then decodes the text and turns memory exhaustion into a
 * too-large notice. Detection checks leading marks first, then the content in this order: NULs,
 * bytes no text here uses, escape sequences, and the scores of three encodings. Only Shift-JIS,
 * UTF-8 and UTF-16LE can be read.
 */
#include "io/CStringCode.h"

#include "Messages.h"
#include "io/ByteOrderMarks.h"
#include "io/InputFile.h"
#include "io/EncodingScores.h"
#include "io/LineBreaks.h"
#include "io/TextFileWriter.h"
#include "io/TextDecoders.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <new>

using ByteOrderMarks::startsWith;
using ByteOrderMarks::Utf16LeBom;
using ByteOrderMarks::Utf8Bom;
using EncodingScores::scoreContent;
using LineBreaks::withCrLfLines;
using TextDecoders::decodeShiftJisLines;
using TextDecoders::decodeUtf16Le;
using TextDecoders::decodeUtf8;
using TextDecoders::decodeWellFormedUtf8Lines;

namespace {

// The file's bytes, or false. A name that is no regular file, or a file too
// large to read, is told at once: detection could not help with either.
bool readWholeFile(const QString &path, QByteArray &bytes, Notices &notices)
{
    const FileError error = InputFile::readAll(path, bytes);
    // A missing file is not reported here: the read fails with no notice, and the caller decides
    // what to say.
    if (error == FileError::TooLarge || (error == FileError::BadPath && QFileInfo::exists(path)))
        notices.add(fileErrorMessage(error, path, false));
    return error == FileError::None;
}

// Detection speaks in code pages; only three of them are readable.
int encodingFromCodePage(int code)
{
    switch (code) {
    case CodePage::ShiftJis:
        return Encoding::ShiftJis;
    case CodePage::Utf8:
        return Encoding::Utf8;
    case CodePage::Utf16Le:
        return Encoding::Utf16Le;
    default:
        // Any other code, Undecided included, passes through as it is; callers check its range.
        return code;
    }
}

} // namespace

QString CStringCode::readText(int encoding, const QString &path) const
{
    return readTextResult(encoding, path).text;
}

static TextRead readTextUnguarded(int encoding, const QString &path)
{
    TextRead result;
    QByteArray bytes;
    if (encoding == Encoding::Auto) {
        // The bytes read for detection are the bytes decoded: one read only.
        const bool read = readWholeFile(path, bytes, result.notices);
        // A read failure that was reported ends here. One that was not, such as a missing file,
        // goes on as Undecided and ends with the detection-failed message.
        if (!read && !result.notices.isEmpty())
            return result;
        const int code = read ? encodingFromCodePage(CStringCode::detectCodePage(bytes.constData(), bytes.size()))
                              : CodePage::Undecided;
        if (code == CodePage::Undecided) {
            result.notices.add(Msg::text(Msg::DetectFailed));
            return result;
        }
        encoding = code;
        if (encoding < Encoding::ShiftJis || encoding > Encoding::Utf16Le)
            return result; // UTF-16BE, UTF-32LE, ISO-2022-JP, EUC-JP: not readable
    } else if (encoding < Encoding::ShiftJis || encoding > Encoding::Utf16Le
               || !readWholeFile(path, bytes, result.notices)) {
        // An explicit encoding outside the three readable ones, or a file that cannot be read,
        // gives a failed result; only readWholeFile may add a notice.
        return result;
    }

    QByteArrayView content(bytes);
    QString decoded;
    if (encoding == Encoding::ShiftJis) {
        // No byte-order mark in this encoding: any such bytes are text.
        result.text = decodeShiftJisLines(content);
        result.encoding = encoding;
        result.ok = true;
        return result;
    } else {
        // A mark overrides the requested encoding: asked for UTF-8, a file starting with FF FE is
        // decoded as UTF-16LE, and the mark is not part of the text.
        if (startsWith(content, Utf8Bom)) {
            encoding = Encoding::Utf8;
            content = content.sliced(Utf8Bom.size());
        } else if (startsWith(content, Utf16LeBom)) {
            encoding = Encoding::Utf16Le;
            content = content.sliced(Utf16LeBom.size());
        }
        // Well-formed UTF-8 is decoded together with its lines in one pass. Anything else falls
        // back to decodeUtf8 and the separate line-break pass.
        if (encoding == Encoding::Utf8 && decodeWellFormedUtf8Lines(content, result.text)) {
            result.encoding = encoding;
            result.ok = true;
            return result;
        }
        decoded = encoding == Encoding::Utf8 ? decodeUtf8(content) : decodeUtf16Le(content);
    }
    // The raw bytes are released before the line-break pass builds its copy.
    bytes.clear();

    result.text = withCrLfLines(std::move(decoded));
    result.encoding = encoding;
    result.ok = true;
    return result;
}

TextRead CStringCode::readTextResult(int encoding, const QString &path) const
{
    try {
        return readTextUnguarded(encoding, path);
    } catch (const std::bad_alloc &) {
        // The text outgrew memory while it was decoded.
        TextRead failed;
        failed.notices.add(fileErrorMessage(FileError::TooLarge, path, false));
        return failed;
    }
}

FileResult CStringCode::writeText(int encoding, const QString &path, const QString &text) const
{
    TextFileWriter writer(encoding, path);
    writer.write(text);
    return writer.commit();
}

int CStringCode::detectEncoding(const QString &path) const
{
    QByteArray bytes;
    Notices untold;
    // The read's notices are dropped, and any failure reads as Undecided.
    if (!readWholeFile(path, bytes, untold))
        return CodePage::Undecided;
    // The result may still be a code page that no reader handles, such as EUC-JP.
    return encodingFromCodePage(detectCodePage(bytes.constData(), bytes.size()));
}

int CStringCode::detectCodePage(const char *bytes, qsizetype length)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes);
    const qsizetype n = length;
    if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF)
        return CodePage::Utf16Be;
    // FF FE followed by two zero bytes is taken as UTF-32LE rather than UTF-16LE.
    if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE)
        return (n >= 4 && b[2] == 0x00 && b[3] == 0x00) ? CodePage::Utf32Le : CodePage::Utf16Le;
    if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
        return CodePage::Utf8;
    if (n >= 4 && b[0] == 0x00 && b[1] == 0x00 && b[2] == 0xFE && b[3] == 0xFF)
        return CodePage::Utf16Be;
    return codePageFromContent(bytes, length);
}

int CStringCode::codePageFromContent(const char *bytes, qsizetype length)
{
    const auto *b = reinterpret_cast<const unsigned char *>(bytes);
    const qsizetype n = length;
    // An empty file counts as Shift-JIS.
    if (n <= 0)
        return CodePage::ShiftJis;
    const unsigned char *const end = b + n;

    // Control-byte test. A NUL followed by an ASCII byte (UTF-16LE without a
    // mark) answers at once wherever it stands, since other bytes only mark;
    // so NULs are looked up first and the rest is one branch-free sweep.
    for (auto *z = static_cast<const unsigned char *>(memchr(b, 0, size_t(n))); z;
         z = static_cast<const unsigned char *>(memchr(z + 1, 0, size_t(end - z - 1)))) {
        // For 41 00 42 00, the NUL at index 1 is followed by the ASCII byte 0x42, so the answer is
        // UTF-16LE. A NUL followed by a high byte is left for the sweep below, which rejects it.
        if (z + 1 < end && z[1] <= 0x7F)
            return CodePage::Utf16Le;
        if (z + 1 == end)
            break;
    }
    unsigned char unreadable = 0;
    unsigned char highOrEscape = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char c = b[i];
        // A byte from 0x00 to 0x06, or 0x7F, or 0xFF anywhere in the file makes it Undecided.
        unreadable |= (c <= 0x06) | (c == 0x7F) | (c == 0xFF);
        highOrEscape |= (c >= 0x80) | (c == 0x1B);
    }
    if (unreadable)
        return CodePage::Undecided;
    // Pure ASCII without escape bytes is read as Shift-JIS.
    if (!highOrEscape)
        return CodePage::ShiftJis;

    // JIS escapes.
    for (auto *e = static_cast<const unsigned char *>(memchr(b, 0x1B, size_t(n))); e && e - b < n - 2;
         e = static_cast<const unsigned char *>(memchr(e + 1, 0x1B, size_t(end - e - 1)))) {
        // The loop condition keeps two bytes after each ESC, and the longer forms check their own
        // extra length before reading further.
        const qsizetype i = e - b;
        const unsigned char p1 = b[i + 1];
        const unsigned char p2 = b[i + 2];
        if ((p1 == 0x24 && (p2 == 0x40 || p2 == 0x42))
            || (p1 == 0x28 && (p2 == 0x42 || p2 == 0x49 || p2 == 0x4A)))
            return CodePage::Iso2022Jp;
        if (i < n - 3 && p1 == 0x24 && p2 == 0x28 && b[i + 3] == 0x44)
            return CodePage::Iso2022Jp;
        if (i < n - 5 && p1 == 0x26 && p2 == 0x40 && b[i + 3] == 0x1B && b[i + 4] == 0x24
            && b[i + 5] == 0x42)
            return CodePage::Iso2022Jp;
    }

    const auto [sjis, euc, utf8] = scoreContent(b, n);
    // Only a strict winner counts: Shift-JIS 5, EUC-JP 5 and UTF-8 3 tie at the top and give
    // Undecided.
    if (euc > sjis && euc > utf8)
        return CodePage::EucJp;
    if (sjis > euc && sjis > utf8)
        return CodePage::ShiftJis;
    if (utf8 > sjis && utf8 > euc)
        return CodePage::Utf8;
    return CodePage::Undecided;
}
