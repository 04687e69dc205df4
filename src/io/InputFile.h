#pragma once
#include "io/FileError.h"

#include <QByteArray>
#include <QString>

// How every reader of the program takes a whole file. Only a regular file
// is read (a link to one is followed): a FIFO would wait for a writer for
// ever and a device could stream without end, so those, folders and sockets
// are refused before a byte is read. A file larger than MaxSize is refused
// before anything is allocated, and running out of memory on the way is a
// failure like any other, never an exception.
namespace InputFile {

// The largest file any reader takes: 1 GiB, more than any outline a writer
// keeps, and small enough that reading it cannot exhaust a desktop's memory.
inline constexpr qint64 MaxSize = qint64(1) << 30;

// The whole content into `bytes`; None, or why not (BadPath for a name that
// is not a regular file or whose folder is missing, TooLarge beyond MaxSize).
FileError readAll(const QString &path, QByteArray &bytes);

// What the path is before reading: None for a regular file within MaxSize,
// else the same answer readAll would give, without opening anything.
FileError check(const QString &path);

// The same file taken in pieces, for a reader that needs no whole copy: the
// same checks as readAll on opening, and the same MaxSize while reading.
class Stream
{
public:
    Stream() = default;
    ~Stream();
    Stream(const Stream &) = delete;
    Stream &operator=(const Stream &) = delete;

    // None, or what readAll would have answered for this path.
    FileError open(const QString &path);
    // The file's size now (it may change while it is read); -1 on failure.
    qint64 currentSize();
    // Up to `n` bytes into `to`; the count read, 0 at the end, -1 on failure
    // (then error() says why and every later read fails too).
    qint64 read(char *to, qint64 n);
    qint64 bytesRead() const { return m_done; }
    FileError error() const { return m_error; }

private:
    int m_fd = -1;
    qint64 m_done = 0;
    FileError m_error = FileError::None;
};

} // namespace InputFile
