#include "io/InputFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FileError openError(int err, const QString &path)
{
    // A file is "not found" only where its folder exists.
    if (err == ENOENT && !QFileInfo(QFileInfo(path).absolutePath()).isDir())
        return FileError::BadPath;
    return err ? fileErrorFromErrno(err, false) : FileError::Other;
}

FileError kindError(const struct stat &st)
{
    if (!S_ISREG(st.st_mode))
        return FileError::BadPath;
    if (st.st_size > InputFile::MaxSize)
        return FileError::TooLarge;
    return FileError::None;
}

class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

FileError InputFile::check(const QString &path)
{
    if (path.isEmpty())
        return FileError::BadPath;
    struct stat st{};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return openError(errno, path);
    return kindError(st);
}

InputFile::Stream::~Stream()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

FileError InputFile::Stream::open(const QString &path)
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_done = 0;
    m_error = FileError::None;
    if (path.isEmpty())
        return m_error = FileError::BadPath;
    // As in readAll: a FIFO must not block the open, and the descriptor is
    // judged, not the name.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return m_error = openError(errno, path);
    struct stat st{};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return m_error = openError(err, path);
    }
    if (const FileError kind = kindError(st); kind != FileError::None) {
        ::close(fd);
        return m_error = kind;
    }
    m_fd = fd;
    return FileError::None;
}

qint64 InputFile::Stream::currentSize()
{
    struct stat st{};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
        return -1;
    return qint64(st.st_size);
}

qint64 InputFile::Stream::read(char *to, qint64 n)
{
    if (m_fd < 0 || m_error != FileError::None)
        return -1;
    // A file that grows past MaxSize while it is read is refused like one
    // that was too large from the start.
    const qint64 allowed = qMin(n, MaxSize + 1 - m_done);
    for (;;) {
        const ssize_t got = ::read(m_fd, to, size_t(qMax<qint64>(allowed, 0)));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            m_error = err ? fileErrorFromErrno(err, false) : FileError::Other;
            return -1;
        }
        m_done += got;
        if (m_done > MaxSize) {
            m_error = FileError::TooLarge;
            return -1;
        }
        return got;
    }
}

FileError InputFile::readAll(const QString &path, QByteArray &bytes)
{
    bytes.clear();
    if (path.isEmpty())
        return FileError::BadPath;
    // Non-blocking, so that opening a FIFO returns at once; what was opened
    // is then judged by its descriptor, not by a name that may change.
    const Descriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        return openError(errno, path);
    struct stat st{};
    if (::fstat(fd.get(), &st) != 0)
        return openError(errno, path);
    if (const FileError kind = kindError(st); kind != FileError::None)
        return kind;

    try {
        // One more byte than the size says, so a file that grew is noticed.
        qint64 capacity = qint64(st.st_size) + 1;
        bytes.resize(qsizetype(capacity));
        qint64 done = 0;
        for (;;) {
            if (done == capacity) {
                if (capacity > MaxSize) {
                    bytes.clear();
                    return FileError::TooLarge;
                }
                capacity = qMin(capacity * 2, MaxSize + 1);
                bytes.resize(qsizetype(capacity));
            }
            const ssize_t n = ::read(fd.get(), bytes.data() + done, size_t(capacity - done));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                const int err = errno;
                bytes.clear();
                return err ? fileErrorFromErrno(err, false) : FileError::Other;
            }
            if (n == 0)
                break;
            done += n;
        }
        bytes.truncate(qsizetype(done));
    } catch (const std::bad_alloc &) {
        bytes = QByteArray();
        return FileError::TooLarge;
    }
    return FileError::None;
}
