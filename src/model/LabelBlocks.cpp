#include "model/LabelBlocks.h"

#include <algorithm>

namespace {

// Characters a block holds: a few hundred labels.
constexpr qsizetype BlockSize = 16 * 1024;

} // namespace

QString LabelBlocks::copy(QStringView text)
{
    if (text.isEmpty())
        return QString();
    const qsizetype need = text.size() + 1; // with its NUL
    // A long label would waste the block's rest: it gets its own string.
    if (need > BlockSize / 16)
        return text.toString();
    if (m_block.isNull() || m_block.size() - m_used < need) {
        m_block = QString(BlockSize, Qt::Uninitialized);
        m_used = 0;
    }
    // Written through the data pointer, not the string: the block is shared
    // with the labels already in it and must not detach. Only the unused
    // part is written, which no label can see.
    QString::DataPointer &block = m_block.data_ptr();
    char16_t *at = block.data() + m_used;
    std::copy(text.utf16(), text.utf16() + text.size(), at);
    at[text.size()] = u'\0';
    m_used += need;
    block.d_ptr()->ref();
    return QString(QString::DataPointer(block.d_ptr(), at, text.size()));
}
