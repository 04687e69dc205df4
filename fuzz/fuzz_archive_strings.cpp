// The archive reader that the history files and the native file share, on
// any bytes: integers and strings until the bytes run out, never past them.
#include "io/ArchiveString.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    ArchiveReader in(bytes);
    for (;;) {
        qint32 value = 0;
        QString text;
        if (!in.readInt32(value) || !in.readString(text))
            break;
    }
    return 0;
}
