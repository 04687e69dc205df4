#pragma once
#include <QString>
#include <QStringView>

// Strings made in shared blocks, one allocation for many strings instead of
// one each (a loaded outline has a label and a body per item). Each string
// is an implicitly shared QString over its part of a block, NUL-terminated
// like any other: changing it detaches it as for any shared copy, and a
// block lives until the last string in it is gone.
class StringBlocks
{
public:
    // Strings longer than a sixteenth of a block get an allocation of their
    // own. With `hugePages` the kernel is asked to back blocks with large
    // pages: filling tens of megabytes then costs a few page faults, not
    // thousands.
    explicit StringBlocks(qsizetype blockChars, bool hugePages = false)
        : m_blockChars(blockChars)
        , m_hugePages(hugePages)
    {
    }

    QString copy(QStringView text);
    // A string of `size` characters for the caller to fill through `data`.
    QString allocate(qsizetype size, char16_t *&data);
    // Later strings start a new block; the old ones keep theirs.
    void clear()
    {
        m_block = QString();
        m_used = 0;
    }

private:
    qsizetype m_blockChars;
    bool m_hugePages;
    QString m_block;
    qsizetype m_used = 0;
};
