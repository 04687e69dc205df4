#pragma once
#include "io/DiskEncoder.h"
#include "io/FileResult.h"
#include "io/SafeFileWriter.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

// Writes an encoded text file from text handed over in pieces (an export
// joins thousands of bodies), slice by slice, so that neither the whole
// text nor the whole file is ever held. Through a temporary file: the
// target is replaced on commit only, so a text the encoding cannot hold,
// found in any piece, leaves the old file as it was.
class TextFileWriter
{
public:
    // An Encoding index 1 to 3; any other is refused at commit, with the
    // target untouched.
    TextFileWriter(int encoding, const QString &path);

    // False once anything has failed; later pieces are then ignored.
    bool write(QStringView text);
    // Writes the rest and replaces the target. A failure of the file is
    // told with its reason and the file's name; a text the encoding cannot
    // hold with the text-save message.
    FileResult commit();

private:
    bool encodeSlice(QStringView slice);

    enum class Failure { None, Text, File };

    QString m_path;
    SafeFileWriter m_file;
    DiskEncoder m_encoder;
    // Text not yet encoded: less than a slice, or a slice whose last unit
    // (a CR, a high surrogate) waits for the one after it.
    QString m_pending;
    QByteArray m_bytes;
    Failure m_failure = Failure::None;
};
