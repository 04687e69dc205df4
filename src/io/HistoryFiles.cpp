#include "io/HistoryFiles.h"

#include "io/ArchiveString.h"
#include "io/FileError.h"
#include "io/InputFile.h"
#include "model/CUndoRedo.h"

#include <QDir>

namespace {

// kind, start and end (4 bytes each) and the shortest string record.
constexpr qsizetype MinFileRecord = 13;

FileResult failed(FileError error, const QString &path)
{
    FileResult result;
    result.notices.add(fileErrorMessage(error, QDir::toNativeSeparators(path), false));
    return result;
}

// Appends the records of `folder`/`name` to `list`.
FileResult loadFile(const QString &folder, const QString &name, QList<CMD_ITEM> &list)
{
    const FileResult none{true, {}};
    if (folder.isEmpty())
        return none;
    const QString path = QDir(folder).filePath(name);
    // Only a regular file is a history: opening a pipe would wait for a
    // writer, and a device could be read forever. A file that is not there
    // (or cannot be opened) is an empty history, as before any change.
    if (const FileError kind = InputFile::check(path); kind != FileError::None && kind != FileError::TooLarge)
        return none;
    QByteArray bytes;
    if (const FileError error = InputFile::readAll(path, bytes); error != FileError::None)
        return failed(error, path);

    ArchiveReader in(bytes);
    qint32 count = 0;
    bool ok = in.readInt32(count);
    if (ok && count > 0) {
        // A count the bytes cannot hold is not believed: the records that are
        // there are read, and the end of the file is the failure.
        if (count <= in.remaining() / MinFileRecord)
            list.reserve(list.size() + count);
        for (qint32 i = 0; i < count; ++i) {
            CMD_ITEM r;
            if (!in.readInt32(r.kind) || !in.readInt32(r.start) || !in.readInt32(r.end)
                || !in.readString(r.text)) {
                ok = false;
                break;
            }
            // Those files know no joined records: to them these kinds were
            // replace-command records without effect.
            if (r.kind == CMD_ITEM::JoinedInsert || r.kind == CMD_ITEM::JoinedReplaceInsert)
                r.kind = CMD_ITEM::InertReplace;
            r.count = qint32(r.text.size());
            list.append(std::move(r));
        }
    }
    if (!ok)
        return failed(FileError::BadFormat, path);
    return none;
}

} // namespace

QString HistoryFiles::undoFileName(qint32 number)
{
    return QString::asprintf("QLU%04d.his", number);
}

QString HistoryFiles::redoFileName(qint32 number)
{
    return QString::asprintf("QLR%04d.his", number);
}

FileResult HistoryFiles::loadUndo(const QString &folder, qint32 number, CUndoRedo &history)
{
    QList<CMD_ITEM> records;
    FileResult result = loadFile(folder, undoFileName(number), records);
    history.appendUndoRecords(std::move(records));
    return result;
}

FileResult HistoryFiles::loadRedo(const QString &folder, qint32 number, CUndoRedo &history)
{
    QList<CMD_ITEM> records;
    FileResult result = loadFile(folder, redoFileName(number), records);
    history.appendRedoRecords(std::move(records));
    return result;
}

FileResult HistoryFiles::load(const QString &folder, qint32 number, CUndoRedo &history)
{
    history.clear();
    FileResult result = loadUndo(folder, number, history);
    if (result.ok)
        result = loadRedo(folder, number, history);
    return result;
}
