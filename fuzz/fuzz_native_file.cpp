// The native reader on any bytes: no crash, no huge allocation (the run's
// memory limit catches one), and every record it delivers lands in the
// store as an item whose number has a body.
#include "io/NativeFile.h"
#include "model/CTreeList.h"
#include "model/NativeHeader.h"

#include <QByteArrayView>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CTreeList store;
    NativeHeader header;
    qsizetype delivered = 0;
    NativeFile::parse(QByteArrayView(data, qsizetype(size)), header,
                      [&store, &delivered](qint32 level, const QString &body) {
                          ++delivered;
                          store.appendItem(level, body);
                      });
    // Items above the tree's depth are refused, never more than delivered.
    if (qsizetype(store.items().size()) > delivered)
        std::abort();
    for (const TREE_ITEM &item : store.items()) {
        if (!store.isValidIndex(item.number) || item.level < 1 || item.level > CTreeList::MaxLevel)
            std::abort();
    }
    return 0;
}
