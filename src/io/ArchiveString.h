#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QtGlobal>

// The string record of the native file and the text history files: a length
// prefix, then the characters. Two forms exist on disk: UTF-16LE (marked by
// FF FE FF) and one byte per character (code page 932). Only the UTF-16 form
// is ever written.
namespace ArchiveString {

// Size in bytes of the UTF-16 record of a text of `length` code units.
qsizetype recordSize(qsizetype length);

// Appends the UTF-16 record of `text` to `out`, with the shortest prefix
// the format allows for its length.
void append(QByteArray &out, QStringView text);

inline QByteArray encode(QStringView text)
{
    QByteArray out;
    append(out, text);
    return out;
}

} // namespace ArchiveString

// A bounds-checked cursor over a file image in memory. Every read checks the
// bytes that remain before it allocates anything, so a length or count that
// claims more than the file holds fails instead of allocating; after the first
// failure every further read fails too.
class ArchiveReader
{
public:
    explicit ArchiveReader(QByteArrayView bytes)
        : m_bytes(bytes)
    {
    }

    qsizetype position() const { return m_pos; }
    qsizetype remaining() const { return m_bytes.size() - m_pos; }
    bool failed() const { return m_failed; }

    bool readUInt8(quint8 &value);
    bool readUInt16(quint16 &value);
    bool readUInt32(quint32 &value);
    bool readUInt64(quint64 &value);
    bool readInt32(qint32 &value);
    bool readLittle(quint16 &value) { return readUInt16(value); }
    bool readLittle(quint32 &value) { return readUInt32(value); }
    bool readLittle(quint64 &value) { return readUInt64(value); }
    // Reads a string record in either form; the text keeps embedded NULs.
    bool readString(QString &text);
    // True when `count` records of at least `minRecordSize` bytes each can
    // still follow; marks the reader failed otherwise.
    bool canHold(qint64 count, qsizetype minRecordSize);
    // Marks the reader failed; false.
    bool fail()
    {
        m_failed = true;
        return false;
    }

private:
    const uchar *at() const { return reinterpret_cast<const uchar *>(m_bytes.data()) + m_pos; }

    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
    bool m_failed = false;
};

namespace ArchiveString {

// The length prefix of a string record, and whether the characters that
// follow are UTF-16 (`wide`) or one byte each; from any reader with
// readUInt8 and readLittle. False when the input ends inside it.
template<typename Reader>
bool readPrefix(Reader &in, quint64 &length, bool &wide)
{
    quint8 b = 0;
    if (!in.readUInt8(b))
        return false;
    wide = false;
    length = b;
    if (b != 0xFF)
        return true;
    quint16 w = 0;
    if (!in.readLittle(w))
        return false;
    if (w == 0xFFFE) {
        wide = true;
        quint8 b2 = 0;
        if (!in.readUInt8(b2))
            return false;
        if (b2 < 0xFF) {
            length = b2;
            return true;
        }
        if (!in.readLittle(w))
            return false;
    }
    if (w < 0xFFFF) {
        length = w;
        return true;
    }
    quint32 d = 0;
    if (!in.readLittle(d))
        return false;
    if (d < 0xFFFFFFFF) {
        length = d;
        return true;
    }
    return in.readLittle(length);
}

// readPrefix, then the length checked against the bytes the input still
// holds (its remaining()) before anything is allocated: the length comes
// from the file. A length beyond them fails the reader.
template<typename Reader>
bool readLength(Reader &in, qsizetype &length, bool &wide)
{
    quint64 claimed = 0;
    if (!readPrefix(in, claimed, wide))
        return false;
    const quint64 available = quint64(in.remaining());
    if (wide ? claimed > available / 2 : claimed > available)
        return in.fail();
    length = qsizetype(claimed);
    return true;
}

} // namespace ArchiveString
