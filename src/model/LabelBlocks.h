#pragma once
#include <QString>
#include <QStringView>

// Labels copied into shared blocks, one allocation for many labels instead
// of one each (a loaded outline has one label per item). Each label is an
// implicitly shared QString over its part of a block, NUL-terminated like any
// other: changing it detaches it as for any shared copy, and a block lives
// until the last label in it is gone.
class LabelBlocks
{
public:
    QString copy(QStringView text);
    // Later labels start a new block; the old ones keep theirs.
    void clear()
    {
        m_block = QString();
        m_used = 0;
    }

private:
    QString m_block;
    qsizetype m_used = 0;
};
