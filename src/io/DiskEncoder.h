#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Converts a text slice by slice into its bytes on disk, line breaks
// included, so that the writer never needs a copy of the whole file.
class DiskEncoder
{
public:
    // An Encoding index; one outside 1 to 3 encodes nothing.
    explicit DiskEncoder(int encoding)
        : m_encoding(encoding)
    {
    }

    // What the file starts with: the byte-order mark of UTF-8 and UTF-16LE.
    QByteArrayView mark() const;

    // The disk bytes of `slice`, or false when it has no form in the encoding.
    bool encode(QStringView slice, QByteArray &bytes);

private:
    int m_encoding;
    QString m_diskForm;
};
