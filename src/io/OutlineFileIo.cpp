/*
 * Dispatches whole-outline reads and writes to the native, hierarchical-text or CSV reader and
 * writer, by a file type taken from the path's extension. fileTypeOf classifies a path through
 * extensionOf, and read and write switch on that number. Only the text kinds use the encoding and
 * the string code; only the native kind uses the header and the current number.
 */
#include "io/OutlineFileIo.h"

#include "io/CStringCode.h"
#include "io/HierCsvFile.h"

#include <QFileInfo>

QString OutlineFileIo::extensionOf(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    // For "notes.backup.qlo" the first dot gives "backup.qlo", which fileTypeOf does not match. A
    // name with no dot is returned whole, so a file called just "qlo" counts as native.
    return dot < 0 ? name : name.mid(dot + 1);
}

int OutlineFileIo::fileTypeOf(const QString &path)
{
    const QString ext = extensionOf(path);
    if (ext.compare(QLatin1String("qlo"), Qt::CaseInsensitive) == 0)
        return FileType::Native;
    if (ext.compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0)
        return FileType::HierText;
    if (ext.compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0)
        return FileType::HierCsv;
    return FileType::Unknown;
}

OutlineRead OutlineFileIo::read(int fileType, const QString &path, int encoding, CTreeList &store,
                                NativeHeader &header, const CStringCode &code)
{
    switch (fileType) {
    case FileType::Native: {
        FileResult read = NativeFile::read(path, store, header);
        // The native reader has no encoding choice, so the caller's value is passed back unchanged
        // as the encoding used.
        return OutlineRead{read.ok, encoding, std::move(read.notices)};
    }
    case FileType::HierText:
        return HierTextFile::readHierText(store, encoding, path, code);
    case FileType::HierCsv:
        return HierCsvFile::readHierCsv(store, encoding, path, code);
    default:
        return OutlineRead{false, encoding, {}};
    }
}

FileResult OutlineFileIo::write(int fileType, const QString &path, int encoding,
                                const CTreeList &store, const NativeHeader &header,
                                qint32 currentNumber, const CStringCode &code)
{
    switch (fileType) {
    case FileType::Native:
        return NativeFile::write(path, store, header, currentNumber);
    case FileType::HierText:
        return HierTextFile::writeHierText(store, encoding, path, code);
    case FileType::HierCsv:
        return HierCsvFile::writeHierCsv(store, encoding, path, code);
    default:
        return FileResult();
    }
}
