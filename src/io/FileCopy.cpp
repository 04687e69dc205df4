#include "io/FileCopy.h"

#include "io/SafeFileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FileResult failed(FileError error, const QString &path, bool writing)
{
    FileResult result;
    result.notices.add(fileErrorMessage(error, path, writing));
    return result;
}

class Descriptor
{
public:
    explicit Descriptor(int fd = -1)
        : m_fd(fd)
    {
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }
    void reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    // Closes now; close() reports a failed delayed write, so its answer counts.
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// What a link stands for, so that the rename replaces the file and keeps
// the link.
QString finalTarget(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    const QString real = info.canonicalFilePath();
    return real.isEmpty() ? info.symLinkTarget() : real;
}

bool writeAll(int fd, const char *data, ssize_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// Copies from the current offset of `in` to its end; errno tells a failure.
// A failure while reading leaves `readFailed` set.
bool copyBytes(int in, int out, bool kernelCopy, bool &readFailed)
{
#if defined(Q_OS_LINUX)
    bool copied = false;
    while (kernelCopy) {
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(1) << 30, 0);
        if (n == 0)
            return true;
        if (n > 0) {
            copied = true;
            continue;
        }
        if (errno == EINTR)
            continue;
        // Kernels and file systems that cannot do it say so before the first
        // byte; from there the loop below goes on where this stopped.
        if (!copied && (errno == ENOSYS || errno == EXDEV || errno == EINVAL || errno == EOPNOTSUPP))
            break;
        return false;
    }
#else
    Q_UNUSED(kernelCopy);
#endif
    constexpr ssize_t Chunk = ssize_t(1) << 20;
    QByteArray buffer(Chunk, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), size_t(Chunk));
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            readFailed = true;
            return false;
        }
        if (!writeAll(out, buffer.constData(), n))
            return false;
    }
}

// Unlinks a file whose bytes nobody needs. The kernel lets go of a large
// file's blocks and pages when its last reference goes, which takes a while:
// that reference is dropped on a thread of its own, not in the save.
void discard(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    ::unlink(path.constData());
    if (fd < 0)
        return;
    try {
        std::thread([fd] { ::close(fd); }).detach();
    } catch (const std::system_error &) {
        ::close(fd);
    }
}

// Puts the finished copy `temp` in the place of `target`, as one step.
bool replaceWithCopy(const QByteArray &temp, const QByteArray &target, bool replaces)
{
#if defined(Q_OS_LINUX) && defined(RENAME_EXCHANGE)
    // A rename over an existing file makes ext4 start writing the unsynced
    // copy out there and then (its guard for files replaced without a sync),
    // which costs a save more than the copy itself. Swapping the two names
    // replaces the target as atomically and leaves the old bytes under the
    // temporary name, to be let go.
    if (replaces && ::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, target.constData(), RENAME_EXCHANGE) == 0) {
        discard(temp);
        return true;
    }
    // The file system cannot swap (or the target went away meanwhile).
#else
    Q_UNUSED(replaces);
#endif
    return ::rename(temp.constData(), target.constData()) == 0;
}

} // namespace

FileResult FileCopy::copy(const QString &from, const QString &to, bool kernelCopy)
{
    const FileError refused = SafeFileWriter::targetError(to);
    if (refused != FileError::None)
        return failed(refused, to, true);
    const QString target = finalTarget(to);
    const QByteArray targetName = QFile::encodeName(target);
    struct stat old{};
    const bool replaces = ::stat(targetName.constData(), &old) == 0;
    // The check above answers for the mode bits; this for who may write.
    if (replaces && ::access(targetName.constData(), W_OK) != 0)
        return failed(FileError::AccessDenied, to, true);

    const Descriptor in(::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0)
        return failed(fileErrorFromErrno(errno, false), from, false);
    struct stat source{};
    if (::fstat(in.get(), &source) != 0 || !S_ISREG(source.st_mode))
        return failed(FileError::BadPath, from, false);

    // A fresh name beside the target; O_EXCL never takes over another file.
    QByteArray tempName;
    Descriptor out;
    for (int attempt = 0; attempt < 100 && out.get() < 0; ++attempt) {
        tempName = targetName + ".copy" + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        out.reset(::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (out.get() < 0 && errno != EEXIST)
            return failed(fileErrorFromErrno(errno, true), to, true);
    }
    if (out.get() < 0)
        return failed(FileError::Other, to, true);

    bool readFailed = false;
    bool ok = copyBytes(in.get(), out.get(), kernelCopy, readFailed);
    int err = errno;
    if (ok && replaces && ::fchmod(out.get(), old.st_mode & 07777) != 0) {
        ok = false;
        err = errno;
    }
    if (!out.close() && ok) {
        ok = false;
        err = errno;
    }
    if (ok && !replaceWithCopy(tempName, targetName, replaces)) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tempName.constData());
        if (readFailed)
            return failed(fileErrorFromErrno(err, false), from, false);
        return failed(fileErrorFromErrno(err, true), to, true);
    }
    return FileResult{true, {}};
}
