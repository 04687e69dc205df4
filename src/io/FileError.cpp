/*
 * Turns errno values from file operations into FileError categories, and categories into the text
 * shown to the user; callers classify first, then pass the category, the path and the same writing
 * flag to fileErrorMessage.
 */
#include "io/FileError.h"

#include "Messages.h"

#include <cerrno>

FileError fileErrorFromErrno(int err, bool writing)
{
    switch (err) {
    // A zero errno gives no cause, so it falls to the catch-all instead of None, and a failure is
    // still reported as one.
    case 0:
        return FileError::Other;
    case ENOENT:
        // While writing, ENOENT means a folder on the path is missing.
        return writing ? FileError::BadPath : FileError::NotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
    case EISDIR:
        return FileError::BadPath;
    case EACCES:
    case EPERM:
    case EROFS:
        return FileError::AccessDenied;
    case EBUSY:
    case ETXTBSY:
    case EWOULDBLOCK:
        return FileError::SharingViolation;
    case ENOSPC:
    case EDQUOT:
        return FileError::DiskFull;
    default:
        return FileError::Other;
    }
}

QString fileErrorMessage(FileError error, const QString &path, bool writing)
{
    // Each of these messages has a placeholder that arg() fills with `path`; BadFormat's text
    // takes no path.
    auto withPath = [&](const char16_t *text) { return QString::fromUtf16(text).arg(path); };
    switch (error) {
    case FileError::None:
        return {};
    case FileError::BadFormat:
        return Msg::text(Msg::UnexpectedFormat);
    case FileError::NotFound:
        return withPath(Msg::FileNotFound);
    case FileError::BadPath:
        return withPath(Msg::BadPath);
    case FileError::AccessDenied:
        return withPath(Msg::AccessDenied);
    case FileError::SharingViolation:
        return withPath(Msg::SharingViolation);
    case FileError::DiskFull:
        return withPath(Msg::DiskFull);
    case FileError::TooLarge:
        return withPath(Msg::FileTooLarge);
    case FileError::Other:
        break;
    }
    // Other ends here, so EIO while writing gives the save-failed text.
    return QString::fromUtf16(writing ? Msg::SaveFailed : Msg::OpenFailed);
}
