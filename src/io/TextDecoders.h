#pragma once
#include <QByteArrayView>
#include <QString>

// File bytes to the program's text, byte-order marks already taken off.
namespace TextDecoders {

// UTF-8 as Qt decodes it, replacement characters and all; a U+FEFF at the
// start is text.
QString decodeUtf8(QByteArrayView bytes);

// Well-formed UTF-8 in one pass, lines ended as LineBreaks::withCrLfLines
// ends them. False at the first ill-formed sequence: that text goes through
// Qt's decoder instead, which places replacement characters its own way.
bool decodeWellFormedUtf8Lines(QByteArrayView bytes, QString &text);

// Units as they are, lone surrogates included; an odd last byte is one U+FFFD.
QString decodeUtf16Le(QByteArrayView bytes);

// Code page 932 bytes to text with CR LF lines (see LineBreaks::withCrLfLines).
QString decodeShiftJisLines(QByteArrayView bytes);

} // namespace TextDecoders
