#pragma once
#include <QByteArrayView>

#include <cstring>

// The marks a file may start with: read to pick the encoding, written first
// in UTF-8 and UTF-16LE files.
namespace ByteOrderMarks {

inline constexpr QByteArrayView Utf8Bom("\xEF\xBB\xBF", 3);
inline constexpr QByteArrayView Utf16LeBom("\xFF\xFE", 2);

inline bool startsWith(QByteArrayView bytes, QByteArrayView mark)
{
    return bytes.size() >= mark.size() && memcmp(bytes.data(), mark.data(), size_t(mark.size())) == 0;
}

} // namespace ByteOrderMarks
