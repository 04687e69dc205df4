#pragma once
#include "io/FileResult.h"

#include <QString>

class CStringCode;
class CTreeList;

// Outcome of reading a hierarchical text or CSV file. `ok` is false when no
// outline could be taken from the file (its text could not be read, or it is
// not of this kind); an empty file is ok with no items. `encoding` is the
// index the text was read with (the detected one for automatic reading).
// `notices` holds, in the order they arose, what the user must be told: the
// detection failure, each item too deep to take, the format message.
struct OutlineRead
{
    bool ok = false;
    int encoding = 0;
    Notices notices;
};

// The hierarchical text file: each item is a heading of one full stop per
// level followed by its body.
class HierTextFile
{
public:
    static FileResult writeHierText(const CTreeList &store, int encoding, const QString &path,
                                    const CStringCode &code);
    // Appends the file's items to `store`.
    static OutlineRead readHierText(CTreeList &store, int encoding, const QString &path,
                                    const CStringCode &code);
    // The text that writeHierText hands to the encoder. A body that does not
    // end with a line break gets CR LF, so that the next heading starts a line.
    static QString composeHierText(const CTreeList &store);
    // Appends the items of already decoded text to `store`. Fails, with the
    // "not a hierarchical text" message, when the text does not start with a
    // full stop; empty text succeeds with no items. Items too deep for the
    // store are left out, each with the depth message.
    static FileResult parseHierText(CTreeList &store, const QString &text);
};
