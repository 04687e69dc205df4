/*
 * Writes and reads a crash-recovery copy laid out as follows: the magic line; a 32-bit
 * little-endian length and a compact JSON block; a 64-bit length and the UTF-8 page text; the
 * native header and records; then a SHA-256 of everything before it. write streams this through
 * HashingWriter, which hashes each chunk as it hands it to a SafeFileWriter and appends the digest
 * at the end. read loads the whole file and checks the magic, the size and the digest before
 * parsing anything. It then rebuilds items and bodies through NativeFile::parse.
 */
#include "io/RecoveryFile.h"

#include "io/ArchiveString.h"
#include "io/InputFile.h"
#include "io/NativeFile.h"
#include "io/SafeFileWriter.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <new>

using namespace Qt::StringLiterals;

namespace {

constexpr char Magic[] = "QUILLORY-RECOVERY 1\n";
constexpr qsizetype MagicSize = sizeof(Magic) - 1;
constexpr qsizetype HashSize = 32;
// A chunk is flushed after the record that brings it to 1 MiB or more, so one chunk can exceed
// this by up to one record.
constexpr qsizetype WriteChunk = 1 << 20;
// The JSON block carries paths and numbers only.
constexpr quint32 MaxMetaSize = 1 << 20;

void appendUInt64(QByteArray &out, quint64 value)
{
    const qsizetype at = out.size();
    out.resize(at + 8);
    qToLittleEndian<quint64>(value, out.data() + at);
}

FileResult result(FileError error, const QString &path, bool writing)
{
    FileResult r;
    r.ok = error == FileError::None;
    if (!r.ok)
        r.notices.add(fileErrorMessage(error, path, writing));
    return r;
}

QByteArray metaBytes(const RecoveryCopy &copy)
{
    QJsonObject meta;
    meta.insert(u"path"_s, copy.path);
    meta.insert(u"bound"_s, copy.bound);
    meta.insert(u"fileType"_s, copy.fileType);
    meta.insert(u"fileEncoding"_s, copy.fileEncoding);
    meta.insert(u"displayMode"_s, copy.displayMode);
    meta.insert(u"currentIndex"_s, copy.currentIndex);
    meta.insert(u"pagePath"_s, copy.pagePath);
    meta.insert(u"savedAt"_s, copy.savedAt);
    meta.insert(u"count"_s, qint64(copy.items.size()));
    return QJsonDocument(meta).toJson(QJsonDocument::Compact);
}

// Hashes and writes in chunks, so the copy never needs a second image of
// the outline in memory.
class HashingWriter
{
public:
    explicit HashingWriter(const QString &path)
        : m_writer(path)
    {
        m_chunk.reserve(WriteChunk + 64);
    }
    bool open() { return m_writer.open(); }
    QByteArray &chunk() { return m_chunk; }
    bool flushIfFull() { return m_chunk.size() < WriteChunk || flush(); }
    bool flush()
    {
        // The hash covers exactly the bytes handed to the writer, in order, so the digest finish
        // appends matches what parse recomputes over the body.
        m_hash.addData(m_chunk);
        const bool ok = m_writer.write(m_chunk);
        m_chunk.resize(0);
        return ok;
    }
    FileError finish()
    {
        if (!flush())
            return error();
        // The digest is written after the last flush and is not itself hashed, matching parse,
        // which hashes everything except the last 32 bytes.
        if (!m_writer.write(m_hash.result()) || !m_writer.commit())
            return error();
        return FileError::None;
    }
    FileError error() const
    {
        // A failed step with no recorded writer error still reports a failure (as Other), so
        // result() never turns it into success.
        return m_writer.error() == FileError::None ? FileError::Other : m_writer.error();
    }

private:
    SafeFileWriter m_writer;
    QByteArray m_chunk;
    QCryptographicHash m_hash{QCryptographicHash::Sha256};
};

bool intField(const QJsonObject &meta, const QString &key, qint64 &value)
{
    const QJsonValue v = meta.value(key);
    if (!v.isDouble())
        return false;
    value = v.toInteger(-1);
    return true;
}

FileError parse(QByteArrayView bytes, RecoveryCopy &copy)
{
    // The shortest acceptable file holds the magic, the two length fields and the digest, with an
    // empty JSON block and page. Anything shorter, or with other leading bytes, is refused before
    // any hashing.
    if (bytes.size() < MagicSize + 4 + 8 + HashSize || !bytes.startsWith(QByteArrayView(Magic, MagicSize)))
        return FileError::BadFormat;
    const QByteArrayView body = bytes.first(bytes.size() - HashSize);
    if (QCryptographicHash::hash(body, QCryptographicHash::Sha256) != bytes.last(HashSize))
        return FileError::BadFormat;

    ArchiveReader in(body.sliced(MagicSize));
    quint32 metaSize = 0;
    // The length is capped both at MaxMetaSize and at the bytes left, so a damaged length cannot
    // slice past the body.
    if (!in.readUInt32(metaSize) || metaSize > MaxMetaSize || qsizetype(metaSize) > in.remaining())
        return FileError::BadFormat;
    // Later positions are offsets into body, which still starts with the magic; hence MagicSize
    // plus the reader's position.
    const qsizetype metaAt = MagicSize + in.position();
    QJsonParseError jsonError;
    const QJsonDocument json = QJsonDocument::fromJson(body.sliced(metaAt, metaSize).toByteArray(), &jsonError);
    if (jsonError.error != QJsonParseError::NoError || !json.isObject())
        return FileError::BadFormat;
    const QJsonObject meta = json.object();

    ArchiveReader rest(body.sliced(metaAt + metaSize));
    quint64 pageSize = 0;
    if (!rest.readUInt64(pageSize) || pageSize > quint64(rest.remaining()))
        return FileError::BadFormat;
    // With the 20-byte magic, the 4-byte length and 100 bytes of JSON, metaAt is 24 and the page
    // text starts at 24 + 100 + 8 = 132.
    const qsizetype pageAt = metaAt + metaSize + 8;
    copy.pageText = QString::fromUtf8(body.sliced(pageAt, qsizetype(pageSize)));

    qint64 fileType = 0, fileEncoding = 0, displayMode = 0, currentIndex = -1, count = 0;
    if (!intField(meta, u"fileType"_s, fileType) || !intField(meta, u"fileEncoding"_s, fileEncoding)
        || !intField(meta, u"displayMode"_s, displayMode) || !intField(meta, u"currentIndex"_s, currentIndex)
        || !intField(meta, u"count"_s, count))
        return FileError::BadFormat;
    copy.path = meta.value(u"path"_s).toString();
    copy.bound = meta.value(u"bound"_s).toBool();
    copy.pagePath = meta.value(u"pagePath"_s).toString();
    copy.savedAt = meta.value(u"savedAt"_s).toString();
    copy.fileType = qint32(fileType);
    copy.fileEncoding = qint32(fileEncoding);
    copy.displayMode = int(displayMode);

    copy.items.clear();
    copy.bodies.clear();
    copy.currentBody.clear();
    const FileError outline = NativeFile::parse(
        body.sliced(pageAt + qsizetype(pageSize)), copy.header, [&copy](qint32 level, const QString &text) {
            // bodies grows in step with items, so each item's number is its own index into bodies.
            copy.items.push_back({level, qint32(copy.bodies.size())});
            copy.bodies.append(text);
        });
    // A record count that differs from the JSON count is refused, even when the records themselves
    // parse.
    if (outline != FileError::None || qint64(copy.items.size()) != count)
        return FileError::BadFormat;
    // An out-of-range current index is dropped to -1 rather than refused, which leaves currentBody
    // empty.
    copy.currentIndex = currentIndex >= 0 && currentIndex < count ? qint32(currentIndex) : -1;
    if (copy.currentIndex >= 0)
        copy.currentBody = copy.bodies.at(copy.currentIndex);
    return FileError::None;
}

} // namespace

FileResult RecoveryFile::write(const QString &path, const RecoveryCopy &copy)
{
    HashingWriter out(path);
    if (!out.open())
        return result(out.error(), path, true);

    QByteArray &chunk = out.chunk();
    chunk.append(Magic, MagicSize);
    const QByteArray meta = metaBytes(copy);
    chunk.resize(chunk.size() + 4);
    qToLittleEndian<quint32>(quint32(meta.size()), chunk.data() + chunk.size() - 4);
    chunk.append(meta);
    const QByteArray page = copy.pageText.toUtf8();
    appendUInt64(chunk, quint64(page.size()));
    chunk.append(page);

    chunk.append(NativeFile::headerBytes(copy.header, 0, qint32(copy.items.size())));
    for (qsizetype i = 0; i < qsizetype(copy.items.size()); ++i) {
        const RecoveryCopy::Item &item = copy.items[size_t(i)];
        QStringView text;
        // The current item takes the editor's live body. Any other item whose number falls outside
        // bodies is written with an empty body.
        if (i == copy.currentIndex)
            text = copy.currentBody;
        else if (item.number >= 0 && item.number < copy.bodies.size())
            text = copy.bodies.at(item.number);
        NativeFile::appendRecord(chunk, item.level, text);
        if (!out.flushIfFull())
            return result(out.error(), path, true);
    }
    return result(out.finish(), path, true);
}

FileResult RecoveryFile::read(const QString &path, RecoveryCopy &copy)
{
    QByteArray bytes;
    if (const FileError error = InputFile::readAll(path, bytes); error != FileError::None)
        return result(error, path, false);
    FileError error = FileError::None;
    // An allocation failure while building strings from a large file is reported as TooLarge
    // instead of escaping.
    try {
        error = parse(bytes, copy);
    } catch (const std::bad_alloc &) {
        error = FileError::TooLarge;
    }
    return result(error, path, false);
}
