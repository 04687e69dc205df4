#include "model/StringBlocks.h"

#include <algorithm>

#include <sys/mman.h>

namespace {

constexpr quintptr HugePage = quintptr(2) << 20;

void adviseHugePages(char16_t *begin, char16_t *end)
{
    const quintptr from = (reinterpret_cast<quintptr>(begin) + HugePage - 1) & ~(HugePage - 1);
    const quintptr to = reinterpret_cast<quintptr>(end) & ~(HugePage - 1);
    if (to > from)
        madvise(reinterpret_cast<void *>(from), size_t(to - from), MADV_HUGEPAGE);
}

} // namespace

QString StringBlocks::allocate(qsizetype size, char16_t *&data)
{
    if (size <= 0) {
        data = nullptr;
        return QString();
    }
    const qsizetype need = size + 1; // with its NUL
    // A long string would waste the block's rest: it gets its own.
    if (need > m_blockChars / 16) {
        QString own(size, Qt::Uninitialized);
        data = reinterpret_cast<char16_t *>(own.data());
        return own;
    }
    if (m_block.isNull() || m_block.size() - m_used < need) {
        m_block = QString(m_blockChars, Qt::Uninitialized);
        m_used = 0;
        if (m_hugePages) {
            char16_t *first = m_block.data_ptr().data();
            adviseHugePages(first, first + m_blockChars);
        }
    }
    // Written through the data pointer, not the string: the block is shared
    // with the strings already in it and must not detach. Only the unused
    // part is written, which no string can see.
    QString::DataPointer &block = m_block.data_ptr();
    data = block.data() + m_used;
    data[size] = u'\0';
    m_used += need;
    block.d_ptr()->ref();
    return QString(QString::DataPointer(block.d_ptr(), data, size));
}

QString StringBlocks::copy(QStringView text)
{
    if (text.isEmpty())
        return QString();
    char16_t *data = nullptr;
    QString out = allocate(text.size(), data);
    std::copy(text.utf16(), text.utf16() + text.size(), data);
    return out;
}
