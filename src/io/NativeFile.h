#pragma once
#include "io/FileError.h"
#include "io/FileResult.h"
#include "model/NativeHeader.h"
#include "model/TreeItem.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>

class CTreeList;

// The native document file (.qlo): header, then (level, body) records in
// outline order. Also used for backups and branch files.
class NativeFile
{
public:
    // Appends the file's items to `store` (already cleared by the caller).
    // A zero-byte file reads as no items. Items too deep for the store are
    // left out, each with the depth message. On failure the result carries
    // the message after those; the store then holds what was read before it.
    static FileResult read(const QString &path, CTreeList &store, NativeHeader &header);

    // A branch file for node import: each record's body goes to the store's
    // body table and its item to the end of the buffer, in file order (no
    // depth check here: insertBranch decides). The header goes to `header`.
    // On failure the result carries the message; what was read before it
    // stays in the buffer.
    static FileResult readBranch(const QString &path, CTreeList &store, NativeHeader &header);

    // Writes the outline in list order, through a temporary file: a failed
    // save leaves the old file untouched and gives the message.
    static FileResult write(const QString &path, const CTreeList &store, const NativeHeader &header,
                            qint32 currentNumber);

    static QByteArray headerBytes(const NativeHeader &header, qint32 currentNumber, qint32 count);
    // Appends one item's record (level, then body) as the writer lays it out.
    static void appendRecord(QByteArray &out, qint32 level, QStringView body);

    // Walks a whole file image: the header into `header`, then `onItem` once
    // per record in file order. A zero-byte image is no file and leaves
    // `header` alone. Records delivered before a failure stay delivered.
    static FileError parse(QByteArrayView bytes, NativeHeader &header,
                           const std::function<void(qint32 level, const QString &body)> &onItem);

    // Writes `items` (a branch, say) with their bodies from `bodies` in
    // place of the whole outline; same failure handling as write().
    static FileResult write(const QString &path, const QList<TREE_ITEM> &items,
                            const QStringList &bodies, const NativeHeader &header,
                            qint32 currentNumber);
};
