#pragma once
#include "io/FileResult.h"

#include <QString>

class CUndoRedo;

// The text-history files of an item ("QLU%04d.his", "QLR%04d.his" in the
// work folder), which the program only ever reads.
class HistoryFiles
{
public:
    static QString undoFileName(qint32 number);
    static QString redoFileName(qint32 number);

    // Append the records of item `number`'s file to the history's undo or
    // redo list. A file that is missing or cannot be opened is no history:
    // ok, and nothing to tell. A file that ends early is a read failure: the
    // records read before it stay, and the result carries the message.
    static FileResult loadUndo(const QString &folder, qint32 number, CUndoRedo &history);
    static FileResult loadRedo(const QString &folder, qint32 number, CUndoRedo &history);
    // What selecting item `number` needs: empties both lists, loads the undo
    // file and, unless that failed, the redo file.
    static FileResult load(const QString &folder, qint32 number, CUndoRedo &history);
};
