#pragma once
#include "io/FileResult.h"

#include <QString>

// Copies the bytes of one regular file into another, replacing it only when
// the copy is complete: the bytes go into a temporary file beside the target,
// which then takes the target's place in one step (a rename, or a swap of
// the two names where the file system offers one). The targets refused are
// those SafeFileWriter refuses; an existing target's permission bits are
// kept, and a link to a file keeps the link and replaces its file.
//
// Unlike SafeFileWriter the copy is not synced: it is meant for copies whose
// loss in a crash costs nothing the original does not still hold (a backup
// of a file just saved), so the caller does not wait for the disk twice.
namespace FileCopy {

// The kernel copies without the bytes passing through the process where it
// can (copy_file_range); `kernelCopy` false always reads and writes, as the
// fallback does where the kernel cannot.
FileResult copy(const QString &from, const QString &to, bool kernelCopy = true);

} // namespace FileCopy
