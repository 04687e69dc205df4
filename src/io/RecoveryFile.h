#pragma once
#include "io/FileResult.h"
#include "model/NativeHeader.h"

#include <QString>
#include <QStringList>
#include <vector>

// Everything needed to rebuild an unsaved document after a crash.
//
// Taken on the main thread and written on another, so it holds only
// implicitly shared or small data: `bodies` is the store's own table (no copy
// until the store changes it), `items` just levels and numbers.
struct RecoveryCopy
{
    struct Item
    {
        qint32 level = 0;
        qint32 number = 0;
    };

    std::vector<Item> items;    // the outline in display order
    QStringList bodies;         // indexed by Item::number
    qint32 currentIndex = -1;   // position in `items` of the current item
    // The current item's whole body as the editor holds it (it may not have
    // been written back yet); used in place of its entry in `bodies`.
    QString currentBody;
    NativeHeader header;

    QString path;               // the document's file
    bool bound = false;         // a save may go straight to `path`
    qint32 fileType = 0;
    qint32 fileEncoding = 0;
    int displayMode = 0;
    QString pagePath;           // a single page's file
    QString pageText;           // a single page's text (no outline then)

    QString savedAt;            // ISO date and time, for the question
};

// The recovery file: a magic line, a small JSON block (paths, types, modes),
// the page text, the outline as native-file bytes, and a SHA-256 of all of
// it, so a torn or damaged copy is refused as a whole rather than restored
// half-way.
class RecoveryFile
{
public:
    // Through a temporary file: a failed write keeps the previous copy.
    static FileResult write(const QString &path, const RecoveryCopy &copy);
    // On success `copy` holds the outline renumbered 0..n-1 in display order
    // with the current body also in `bodies`.
    static FileResult read(const QString &path, RecoveryCopy &copy);
};
