#include "io/NativeFile.h"

#include "io/ArchiveString.h"
#include "io/InputFile.h"
#include "io/SafeFileWriter.h"
#include "model/CTreeList.h"

#include <QtEndian>

#include <new>

namespace {

// Bytes handed to the writer at a time: large enough that the system calls
// cost nothing, small enough that saving needs no second copy of the outline.
constexpr qsizetype WriteChunk = 1 << 20;

// A level (4 bytes) and the shortest string record (one length byte of 0).
constexpr qsizetype MinItemRecord = 5;

void appendInt32(QByteArray &out, qint32 value)
{
    const qsizetype at = out.size();
    out.resize(at + 4);
    qToLittleEndian<qint32>(value, out.data() + at);
}

FileResult finish(FileResult result, FileError error, const QString &path, bool writing)
{
    result.ok = error == FileError::None;
    if (!result.ok)
        result.notices.add(fileErrorMessage(error, path, writing));
    return result;
}

FileResult failed(FileError error, const QString &path, bool writing)
{
    return finish(FileResult(), error, path, writing);
}

// Writes the header and one record per item; `bodyOf(item)` gives its body.
template<typename Items, typename BodyOf>
FileResult writeItems(const QString &path, const Items &items, BodyOf bodyOf,
                      const NativeHeader &header, qint32 currentNumber)
{
    SafeFileWriter writer(path);
    if (!writer.open())
        return failed(writer.error(), path, true);

    QByteArray chunk;
    chunk.reserve(WriteChunk + 64);
    chunk.append(NativeFile::headerBytes(header, currentNumber, qint32(items.size())));
    for (const TREE_ITEM &item : items) {
        appendInt32(chunk, item.level);
        ArchiveString::append(chunk, bodyOf(item));
        if (chunk.size() >= WriteChunk) {
            if (!writer.write(chunk))
                break;
            chunk.resize(0); // keeps the capacity
        }
    }
    if (writer.error() == FileError::None)
        writer.write(chunk);
    if (!writer.commit())
        return failed(writer.error() == FileError::None ? FileError::Other : writer.error(), path, true);
    return FileResult{true, {}};
}

} // namespace

QByteArray NativeFile::headerBytes(const NativeHeader &header, qint32 currentNumber, qint32 count)
{
    QByteArray out;
    out.reserve(ArchiveString::recordSize(header.magic.size()) + 12);
    ArchiveString::append(out, header.magic);
    appendInt32(out, header.formatNumber);
    appendInt32(out, currentNumber);
    appendInt32(out, count);
    return out;
}

FileError NativeFile::parse(QByteArrayView bytes, NativeHeader &header,
                            const std::function<void(qint32, const QString &)> &onItem)
{
    if (bytes.isEmpty())
        return FileError::None;

    ArchiveReader in(bytes);
    QString magic;
    qint32 formatNumber = 0;
    qint32 current = 0;
    qint32 count = 0;
    if (!in.readString(magic) || !in.readInt32(formatNumber))
        return FileError::BadFormat;
    header.magic = magic;
    header.formatNumber = formatNumber;
    if (!in.readInt32(current) || !in.readInt32(count))
        return FileError::BadFormat;
    if (count <= 0)
        return FileError::None;
    if (!in.canHold(count, MinItemRecord))
        return FileError::BadFormat;

    QString body;
    for (qint32 i = 0; i < count; ++i) {
        qint32 level = 0;
        if (!in.readInt32(level) || !in.readString(body))
            return FileError::BadFormat;
        onItem(level, body);
    }
    // Bytes after the last record are not ours to judge.
    return FileError::None;
}

namespace {

// Reads the whole file, then hands its records to `onItem`: the outline and
// the branch readers differ only in where the records go.
FileResult readRecords(const QString &path, NativeHeader &header,
                       const std::function<void(qint32, const QString &, Notices &)> &onItem)
{
    // The whole file in one read: one allocation of the file's own size,
    // which is all a bounds check needs to trust.
    QByteArray bytes;
    if (const FileError error = InputFile::readAll(path, bytes); error != FileError::None)
        return failed(error, path, false);
    FileResult result;
    FileError error = FileError::None;
    try {
        error = NativeFile::parse(bytes, header, [&onItem, &result](qint32 level, const QString &body) {
            onItem(level, body, result.notices);
        });
    } catch (const std::bad_alloc &) {
        // The outline outgrew memory: what was read stays, the rest is told.
        error = FileError::TooLarge;
    }
    return finish(std::move(result), error, path, false);
}

} // namespace

FileResult NativeFile::read(const QString &path, CTreeList &store, NativeHeader &header)
{
    return readRecords(path, header, [&store](qint32 level, const QString &body, Notices &notices) {
        store.appendItem(level, body, &notices);
    });
}

FileResult NativeFile::readBranch(const QString &path, CTreeList &store, NativeHeader &header)
{
    return readRecords(path, header, [&store](qint32 level, const QString &body, Notices &) {
        store.appendToBuffer(level, body);
    });
}

FileResult NativeFile::write(const QString &path, const CTreeList &store, const NativeHeader &header,
                             qint32 currentNumber)
{
    const QStringList &bodies = store.bodies();
    return writeItems(
        path, store.items(),
        [&bodies](const TREE_ITEM &item) -> QStringView {
            return item.number >= 0 && item.number < bodies.size() ? QStringView(bodies.at(item.number))
                                                                   : QStringView();
        },
        header, currentNumber);
}

FileResult NativeFile::write(const QString &path, const QList<TREE_ITEM> &items,
                             const QStringList &bodies, const NativeHeader &header,
                             qint32 currentNumber)
{
    return writeItems(
        path, items,
        [&bodies](const TREE_ITEM &item) -> QStringView {
            return item.number >= 0 && item.number < bodies.size() ? QStringView(bodies.at(item.number))
                                                                   : QStringView();
        },
        header, currentNumber);
}
