#include "io/NativeFile.h"

#include "io/ArchiveString.h"
#include "io/InputFile.h"
#include "io/SafeFileWriter.h"
#include "model/CTreeList.h"
#include "model/StringBlocks.h"

#include "io/CodePage932.h"

#include <QtEndian>

#include <cstring>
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
        NativeFile::appendRecord(chunk, item.level, bodyOf(item));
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

void NativeFile::appendRecord(QByteArray &out, qint32 level, QStringView body)
{
    appendInt32(out, level);
    ArchiveString::append(out, body);
}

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

namespace {

// Bytes taken from the file per read: big enough that system calls cost
// nothing, small enough to stay in the cache while the records are decoded.
constexpr qsizetype ReadChunk = 256 * 1024;

// The longest string prefix: FF, FFFE, FF, FFFF, FFFFFFFF and 8 bytes.
constexpr qsizetype MaxPrefix = 18;

// A file image in memory, or a file read in one reused chunk. Every read
// checks what the input still holds before it allocates anything, as the
// in-memory ArchiveReader does, so a length or count that claims more than
// the file holds fails instead of allocating; after the first failure every
// further read fails too. Bodies are decoded straight into the string that
// is handed on, the part beyond the chunk read directly into it.
class RecordSource
{
public:
    explicit RecordSource(QByteArrayView bytes)
        : m_at(reinterpret_cast<const uchar *>(bytes.data())),
          m_end(m_at + bytes.size())
    {
    }

    explicit RecordSource(InputFile::Stream &file)
        : m_file(&file)
    {
        m_size = file.currentSize();
        m_chunk.resize(ReadChunk);
        m_at = m_end = reinterpret_cast<const uchar *>(m_chunk.constData());
    }

    // None, or the reading failure that stopped the walk.
    FileError ioError() const { return m_file ? m_file->error() : FileError::None; }

    // Whether any byte is left at all (a zero-byte input is no file).
    bool atEnd() { return !ensure(1); }

    bool readUInt8(quint8 &value)
    {
        if (!ensure(1))
            return fail();
        value = *m_at++;
        return true;
    }
    template<typename T>
    bool readLittle(T &value)
    {
        if (!ensure(sizeof(T)))
            return fail();
        value = qFromLittleEndian<T>(m_at);
        m_at += sizeof(T);
        return true;
    }

    bool canHold(qint64 count, qsizetype minRecordSize)
    {
        if (m_failed)
            return false;
        if (count <= 0)
            return true;
        // Divide rather than multiply: no product can overflow.
        if (count > remaining() / minRecordSize && count > remaining(true) / minRecordSize)
            return fail();
        return true;
    }

    // A string record in either form; the text keeps embedded NULs.
    bool readString(QString &text)
    {
        // The whole prefix in the window at once, so that reading it costs
        // no refill in the middle (fewer bytes only at the input's end).
        ensure(MaxPrefix);
        bool wide = false;
        quint64 length = 0;
        if (!ArchiveString::readPrefix(*this, length, wide))
            return false;

        // Check before allocating: the length comes from the file.
        const auto tooLong = [wide, length](qint64 bytes) {
            const quint64 available = quint64(bytes);
            return wide ? length > available / 2 : length > available;
        };
        if (tooLong(remaining()) && tooLong(remaining(true)))
            return fail();

        const qsizetype n = qsizetype(length);
        if (!wide) {
            if (!ensureContiguous(n))
                return fail();
            text = CodePage932::decode(QByteArrayView(m_at, n));
            m_at += n;
            return true;
        }
        if (n == 0) {
            text = QString();
            return true;
        }
        char *to = nullptr;
        if (m_file) {
            char16_t *data = nullptr;
            text = m_bodies.allocate(n, data);
            to = reinterpret_cast<char *>(data);
        } else {
            text = QString(n, Qt::Uninitialized);
            to = reinterpret_cast<char *>(text.data());
        }
        if (!take(to, 2 * n))
            return fail();
        if constexpr (Q_BYTE_ORDER != Q_LITTLE_ENDIAN)
            qFromLittleEndian<quint16>(to, n, text.data());
        return true;
    }

private:
    qsizetype inWindow() const { return m_end - m_at; }

    // Bytes the input still holds: the window and, for a file, what it has
    // not handed over yet. `recheck` asks the file again, for a file that
    // grew while it was read (a check fails only when both answers say so).
    qint64 remaining(bool recheck = false)
    {
        if (!m_file)
            return inWindow();
        if (recheck)
            m_size = qMax(m_size, m_file->currentSize());
        return inWindow() + qMax<qint64>(0, m_size - m_file->bytesRead());
    }

    bool fail()
    {
        m_failed = true;
        return false;
    }

    // At least `n` (at most the chunk's size) bytes in the window; false
    // when the input ends first.
    bool ensure(qsizetype n)
    {
        if (inWindow() >= n)
            return true;
        if (!m_file || m_failed)
            return false;
        // The unread tail moves to the chunk's start, the rest is refilled.
        char *base = m_chunk.data();
        const qsizetype kept = inWindow();
        std::memmove(base, m_at, size_t(kept));
        qsizetype filled = kept;
        while (filled < n) {
            const qint64 got = m_file->read(base + filled, m_chunk.size() - filled);
            if (got <= 0)
                break;
            filled += qsizetype(got);
        }
        m_at = reinterpret_cast<const uchar *>(base);
        m_end = m_at + filled;
        // A file that grew since it was opened holds more than its size
        // said; the bounds follow what is there.
        m_size = qMax(m_size, m_file->bytesRead());
        return filled >= n;
    }

    // `n` bytes to `to`: from the window, the rest straight from the file.
    bool take(char *to, qint64 n)
    {
        const qsizetype first = qsizetype(qMin<qint64>(n, inWindow()));
        std::memcpy(to, m_at, size_t(first));
        m_at += first;
        qint64 done = first;
        while (done < n) {
            const qint64 got = m_file ? m_file->read(to + done, n - done) : -1;
            if (got <= 0)
                return false;
            done += got;
        }
        return true;
    }

    // `n` bytes contiguous at m_at, for the one-byte form's decoder; a record
    // longer than the chunk is gathered into its own buffer.
    bool ensureContiguous(qsizetype n)
    {
        if (n <= inWindow() || (n <= m_chunk.size() && ensure(n)))
            return true;
        m_long = QByteArray(n, Qt::Uninitialized);
        if (!take(m_long.data(), n))
            return false;
        // The gathered record stands in for the window until it is consumed.
        m_at = reinterpret_cast<const uchar *>(m_long.constData());
        m_end = m_at + n;
        return true;
    }

    const uchar *m_at = nullptr;
    const uchar *m_end = nullptr;
    InputFile::Stream *m_file = nullptr;
    // Bodies read from a file share blocks of 8 MB on large pages: the
    // kernel's clearing of fresh pages was most of the time of a big open.
    StringBlocks m_bodies{4 * 1024 * 1024, true};
    qint64 m_size = 0;
    QByteArray m_chunk;
    QByteArray m_long;
    bool m_failed = false;
};

template<typename OnItem>
FileError parseRecords(RecordSource &in, NativeHeader &header, OnItem &&onItem)
{
    if (in.atEnd())
        return in.ioError();

    QString magic;
    qint32 formatNumber = 0;
    qint32 current = 0;
    qint32 count = 0;
    const auto failure = [&in] {
        const FileError io = in.ioError();
        return io != FileError::None ? io : FileError::BadFormat;
    };
    if (!in.readString(magic) || !in.readLittle(formatNumber))
        return failure();
    header.magic = magic;
    header.formatNumber = formatNumber;
    if (!in.readLittle(current) || !in.readLittle(count))
        return failure();
    if (count <= 0)
        return FileError::None;
    if (!in.canHold(count, MinItemRecord))
        return failure();

    QString body;
    for (qint32 i = 0; i < count; ++i) {
        qint32 level = 0;
        if (!in.readLittle(level) || !in.readString(body))
            return failure();
        onItem(level, body);
    }
    // Bytes after the last record are not ours to judge.
    return FileError::None;
}

} // namespace

FileError NativeFile::parse(QByteArrayView bytes, NativeHeader &header,
                            const std::function<void(qint32, const QString &)> &onItem)
{
    RecordSource in(bytes);
    return parseRecords(in, header, onItem);
}

namespace {

// Reads the file in chunks and hands its records to `onItem`: the outline
// and the branch readers differ only in where the records go.
template<typename OnItem>
FileResult readRecords(const QString &path, NativeHeader &header, OnItem onItem)
{
    InputFile::Stream file;
    if (const FileError error = file.open(path); error != FileError::None)
        return failed(error, path, false);
    FileResult result;
    FileError error = FileError::None;
    try {
        RecordSource in(file);
        error = parseRecords(in, header, [&onItem, &result](qint32 level, const QString &body) {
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
