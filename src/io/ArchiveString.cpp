/*
 * Writes and reads the string records of the native and history files. append sizes the output
 * once with recordSize, then fills in the marker, the shortest length prefix and the UTF-16LE
 * characters in place. ArchiveReader reads little-endian integers and strings from a byte view.
 * Each read checks the bytes that are left, and the first short read fails the reader for good.
 */
#include "io/ArchiveString.h"

#include "io/CodePage932.h"

#include <QtEndian>

namespace {

// Bytes of the length prefix that follows the FF FE FF marker.
qsizetype prefixSize(quint64 length)
{
    // Each step adds the escape value of the shorter field: 1 byte, then FF plus 2 bytes, then FF
    // FFFF plus 4 bytes, then all of these plus 8 bytes.
    if (length < 0xFF)
        return 1;
    if (length < 0xFFFE)
        return 3;
    if (length < 0xFFFFFFFF)
        return 7;
    return 15;
}

} // namespace

namespace ArchiveString {

qsizetype recordSize(qsizetype length)
{
    // The record is the 3 marker bytes, the prefix and two bytes per code unit: 300 code units
    // take 3 + 3 + 600 = 606 bytes.
    return 3 + prefixSize(quint64(length)) + 2 * length;
}

void append(QByteArray &out, QStringView text)
{
    const quint64 length = quint64(text.size());
    const qsizetype start = out.size();
    out.resize(start + recordSize(text.size()));
    uchar *p = reinterpret_cast<uchar *>(out.data()) + start;

    *p++ = 0xFF;
    // Stored little-endian, 0xFFFE lands as FE FF and completes the FF FE FF marker.
    qToLittleEndian<quint16>(0xFFFE, p);
    p += 2;
    if (length < 0xFF) {
        *p++ = uchar(length);
    } else {
        *p++ = 0xFF;
        // A length of 300 is written as FF, then 2C 01.
        if (length < 0xFFFE) {
            qToLittleEndian<quint16>(quint16(length), p);
            p += 2;
        } else {
            qToLittleEndian<quint16>(0xFFFF, p);
            p += 2;
            if (length < 0xFFFFFFFF) {
                qToLittleEndian<quint32>(quint32(length), p);
                p += 4;
            } else {
                qToLittleEndian<quint32>(0xFFFFFFFF, p);
                p += 4;
                qToLittleEndian<quint64>(length, p);
                p += 8;
            }
        }
    }
    // A plain copy on little-endian machines; an empty text may have no
    // data at all, and a copy from nowhere is undefined even for no bytes.
    if (!text.isEmpty())
        qToLittleEndian<quint16>(text.utf16(), text.size(), p);
}

} // namespace ArchiveString

bool ArchiveReader::readUInt8(quint8 &value)
{
    if (m_failed || remaining() < 1)
        return fail();
    value = *at();
    m_pos += 1;
    return true;
}

bool ArchiveReader::readUInt16(quint16 &value)
{
    if (m_failed || remaining() < 2)
        return fail();
    value = qFromLittleEndian<quint16>(at());
    m_pos += 2;
    return true;
}

bool ArchiveReader::readUInt32(quint32 &value)
{
    if (m_failed || remaining() < 4)
        return fail();
    value = qFromLittleEndian<quint32>(at());
    m_pos += 4;
    return true;
}

bool ArchiveReader::readUInt64(quint64 &value)
{
    if (m_failed || remaining() < 8)
        return fail();
    value = qFromLittleEndian<quint64>(at());
    m_pos += 8;
    return true;
}

bool ArchiveReader::readInt32(qint32 &value)
{
    if (m_failed || remaining() < 4)
        return fail();
    value = qFromLittleEndian<qint32>(at());
    m_pos += 4;
    return true;
}

bool ArchiveReader::canHold(qint64 count, qsizetype minRecordSize)
{
    if (m_failed)
        return false;
    // A zero or negative count needs no bytes and passes.
    if (count <= 0)
        return true;
    // Divide rather than multiply: no product can overflow.
    if (count > remaining() / qMax<qsizetype>(minRecordSize, 1))
        return fail();
    return true;
}

bool ArchiveReader::readString(QString &text)
{
    bool wide = false;
    qsizetype n = 0;
    if (!ArchiveString::readLength(*this, n, wide))
        return false;
    if (wide) {
        // An empty wide string becomes a null QString, and nothing is read.
        if (n == 0) {
            text = QString();
        } else {
            text = QString(n, Qt::Uninitialized);
            // Byte-wise source: no alignment is assumed.
            qFromLittleEndian<quint16>(at(), n, text.data());
        }
        m_pos += 2 * n;
    } else {
        // The narrow form has one byte per character; readLength has already checked these n bytes
        // against what remains.
        text = CodePage932::decode(QByteArrayView(m_bytes.data() + m_pos, n));
        m_pos += n;
    }
    return true;
}
