// The text-history reader on any file: no crash, and a failure is told.
#include "io/HistoryFiles.h"
#include "model/CUndoRedo.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

// Each run writes the input as the history file of document 1 in one shared folder, then loads
// that folder; the only abort is a failed load that reports no notice.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Static, so the folder is made once per process and every run overwrites the same file rather
    // than leaving a new directory behind.
    static QTemporaryDir folder;
    const QString path = folder.path() + u'/' + HistoryFiles::undoFileName(1);
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    CUndoRedo history;
    const FileResult result = HistoryFiles::load(folder.path(), 1, history);
    // A failure with an empty notice list would go unseen by the user, so it aborts.
    if (!result.ok && result.notices.texts().isEmpty())
        std::abort();
    return 0;
}
