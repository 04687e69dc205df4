#include "io/NativeFile.h"

#include "io/ArchiveString.h"
#include "io/InputFile.h"
#include "io/SafeFileWriter.h"
#include "model/CTreeList.h"
#include "model/HugePages.h"
#include "model/SharedBlock.h"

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

// Bytes read from the file at a time: small enough that the records just
// read are still in the cache when they are walked.
constexpr qsizetype FeedChunk = 256 * 1024;

// Two bytes beyond a file image take the NUL of a body that ends the file.
constexpr qsizetype ImageSlack = 2;

// A file image in memory, or one that fills from the file as it is walked.
// Every read checks what the input holds (or, while it fills, what the file
// held when opened) before it allocates anything, so a length or count that
// claims more fails instead of allocating; after the first failure every
// further read fails too.
//
// Over a file image kept in a string block, bodies are not copied: each is
// a string over its own characters in the image. Its NUL goes over the
// first bytes of the record after it, once those have been read (the next
// read of a body, or settle() at the end).
class RecordSource
{
public:
    explicit RecordSource(QByteArrayView bytes)
        : m_at(reinterpret_cast<const uchar *>(bytes.data())),
          m_end(m_at + bytes.size()),
          m_total(bytes.size())
    {
    }

    // The whole of `file` as it was when opened, read into one block as the
    // walk goes: one read of the bytes, into the memory that keeps them.
    explicit RecordSource(InputFile::Stream &file)
        : m_file(&file)
    {
        m_total = qMax<qint64>(0, file.currentSize());
        m_image = SharedBlock(qsizetype(m_total + ImageSlack + 1) / 2);
        prepareForFill(m_image.data(), size_t(m_total));
        m_at = m_end = base();
    }

    ~RecordSource() { settle(); }
    RecordSource(const RecordSource &) = delete;
    RecordSource &operator=(const RecordSource &) = delete;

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
        // Divide rather than multiply: no product can overflow.
        if (count > 0 && count > remaining() / minRecordSize)
            return fail();
        return true;
    }

    // `count` strings are likely to be taken in place.
    void expectShares(qint64 count)
    {
        if (m_file)
            m_image.expect(qsizetype(count));
    }

    // A string record in either form; the text keeps embedded NULs. With
    // `share`, a UTF-16 text of a file image is taken where it lies.
    bool readString(QString &text, bool share = false)
    {
        bool wide = false;
        qsizetype n = 0;
        if (!ArchiveString::readLength(*this, n, wide))
            return false;
        if (!ensure(wide ? 2 * n : n))
            return fail();
        if (!wide) {
            text = CodePage932::decode(QByteArrayView(m_at, n));
            m_at += n;
            return true;
        }
        if (n == 0) {
            text = QString();
            return true;
        }
        // Only a record at an even offset can be a string in place; the
        // one-byte form can leave the rest of a file odd.
        const qsizetype offset = m_file ? m_at - base() : 1;
        if (share && offset % 2 == 0) {
            settle();
            char16_t *data = m_image.data() + offset / 2;
            if constexpr (Q_BYTE_ORDER != Q_LITTLE_ENDIAN)
                qFromLittleEndian<quint16>(data, n, data);
            text = m_image.share(data, n);
            m_pendingNul = data + n;
        } else {
            text = QString(n, Qt::Uninitialized);
            qFromLittleEndian<quint16>(m_at, n, text.data());
        }
        m_at += 2 * n;
        return true;
    }

    // The NUL of the last string taken in place; every byte it covers has
    // been read by then.
    void settle()
    {
        if (m_pendingNul)
            *m_pendingNul = u'\0';
        m_pendingNul = nullptr;
    }

    // Bytes the input holds from here: for a file, as long as it was when
    // opened, until a read comes short.
    qint64 remaining() const { return m_total - position(); }

    // Marks the walk failed; false.
    bool fail()
    {
        m_failed = true;
        return false;
    }

private:
    const uchar *base() const { return reinterpret_cast<const uchar *>(m_image.constData()); }
    qint64 position() const { return m_file ? m_at - base() : m_total - (m_end - m_at); }

    // At least `n` bytes from m_at on in the image; false when the input
    // ends first.
    bool ensure(qsizetype n)
    {
        if (m_failed)
            return false;
        while (m_end - m_at < n) {
            const qsizetype filled = m_end - base();
            if (!m_file || filled >= m_total)
                return false;
            const qint64 got = m_file->read(reinterpret_cast<char *>(m_image.data()) + filled,
                                            qMin<qint64>(FeedChunk, m_total - filled));
            if (got <= 0) {
                // The file came out shorter than it was: it ends here.
                m_total = filled;
                return false;
            }
            m_end += got;
        }
        return true;
    }

    const uchar *m_at = nullptr;
    const uchar *m_end = nullptr;
    qint64 m_total = 0;
    InputFile::Stream *m_file = nullptr;
    SharedBlock m_image;
    char16_t *m_pendingNul = nullptr;
    bool m_failed = false;
};

template<typename OnCount, typename OnItem>
FileError parseRecords(RecordSource &in, NativeHeader &header, OnCount &&onCount, OnItem &&onItem)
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

    onCount(count);
    in.expectShares(count);
    for (qint32 i = 0; i < count; ++i) {
        qint32 level = 0;
        QString body;
        if (!in.readLittle(level) || !in.readString(body, true))
            return failure();
        onItem(level, std::move(body));
    }
    // Bytes after the last record are not ours to judge.
    return FileError::None;
}

} // namespace

FileError NativeFile::parse(QByteArrayView bytes, NativeHeader &header,
                            const std::function<void(qint32, const QString &)> &onItem)
{
    RecordSource in(bytes);
    return parseRecords(in, header, [](qint32) {}, onItem);
}

namespace {

// Reads the file and hands its records to `onItem`: the outline and the
// branch readers differ only in where the records go.
template<typename OnCount, typename OnItem>
FileResult readRecords(const QString &path, NativeHeader &header, OnCount onCount, OnItem onItem)
{
    InputFile::Stream file;
    if (const FileError error = file.open(path); error != FileError::None)
        return failed(error, path, false);
    FileResult result;
    FileError error = FileError::None;
    try {
        RecordSource in(file);
        error = parseRecords(in, header, onCount, [&onItem, &result](qint32 level, QString &&body) {
            onItem(level, std::move(body), result.notices);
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
    return readRecords(
        path, header, [&store](qint32 count) { store.reserve(count); },
        [&store](qint32 level, QString &&body, Notices &notices) { store.appendItem(level, std::move(body), &notices); });
}

FileResult NativeFile::readBranch(const QString &path, CTreeList &store, NativeHeader &header)
{
    return readRecords(
        path, header, [](qint32) {},
        [&store](qint32 level, QString &&body, Notices &) { store.appendToBuffer(level, body); });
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
