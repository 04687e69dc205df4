// The hierarchical CSV reader on any text (the bytes taken as UTF-8): no
// crash, and only levels the tree can show.
#include "io/HierCsvFile.h"
#include "model/CTreeList.h"

#include <QString>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    CTreeList store;
    HierCsvFile::parseHierCsv(store, text);
    for (const TREE_ITEM &item : store.items()) {
        if (!store.isValidIndex(item.number) || item.level < 1 || item.level > CTreeList::MaxLevel)
            std::abort();
    }
    return 0;
}
