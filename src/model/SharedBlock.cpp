#include "model/StringBlocks.h"

#include <algorithm>
#include <utility>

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
        m_block = SharedBlock(m_blockChars);
        // Every string takes two characters at least, its NUL included.
        m_block.expect(m_blockChars / 2);
        m_used = 0;
    }
    // Only the unused part is written, which no string can see.
    data = m_block.data() + m_used;
    data[size] = u'\0';
    m_used += need;
    return m_block.share(data, size);
}

SharedBlock::SharedBlock(qsizetype chars)
    : m_block(chars, Qt::Uninitialized)
{
}

SharedBlock &SharedBlock::operator=(SharedBlock &&other) noexcept
{
    reset();
    m_block = std::move(other.m_block);
    m_spare = std::exchange(other.m_spare, 0);
    return *this;
}

void SharedBlock::expect(qsizetype count)
{
    // The count is an int: a block never takes more strings than that.
    const int more = int(qMin<qsizetype>(count, (1 << 30) - m_spare));
    if (m_block.isNull() || more <= 0)
        return;
    m_block.data_ptr().d_ptr()->ref_.fetchAndAddRelaxed(more);
    m_spare += more;
}

QString SharedBlock::share(char16_t *data, qsizetype size)
{
    // Through the data pointer: the block string itself must not detach.
    QString::DataPointer &whole = m_block.data_ptr();
    Q_ASSERT(data >= whole.data() && data + size < whole.data() + whole.size);
    if (m_spare > 0)
        --m_spare;
    else
        whole.d_ptr()->ref();
    return QString(QString::DataPointer(whole.d_ptr(), data, size));
}

void SharedBlock::reset()
{
    // The block's own reference is still held: the count cannot reach 0.
    if (m_spare > 0)
        m_block.data_ptr().d_ptr()->ref_.fetchAndSubRelaxed(m_spare);
    m_spare = 0;
    m_block = QString();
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
