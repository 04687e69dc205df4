#pragma once
#include "io/FileError.h"

#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

// Writes a whole file into a temporary file beside it and replaces the target
// only when every byte is on disk. On any failure the old file is left byte
// for byte and error() tells why. Only a regular file is replaced (a link to
// one keeps the link and replaces its file); QSaveFile gives the new file
// the permission bits of the old one.
// Being a new file, the result is no longer hard-linked to other names.
//
// QSaveFile alone is not enough: it can report success after a short write
// (disk full), so every write is checked, and the temporary is flushed and
// checked before commit.
class SafeFileWriter
{
public:
    explicit SafeFileWriter(const QString &path);
    ~SafeFileWriter();

    bool open();
    // Why a file at `path` would not be written (FileError::None when it
    // would): a target that is no regular file, one nobody may write, a
    // folder that is not there.
    static FileError targetError(const QString &path);
    // Writes all of `bytes` or fails; after a failure further writes do nothing.
    bool write(QByteArrayView bytes);
    // Replaces the target; false (and the old file kept) on any failure.
    bool commit();

    FileError error() const { return m_error; }
    const QString &path() const { return m_path; }

private:
    void fail(int err);

    QString m_path;
    QSaveFile m_file;
    FileError m_error = FileError::None;
};
