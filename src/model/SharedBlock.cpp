#include "model/SharedBlock.h"

#include <utility>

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
