#pragma once
#include <QString>
#include <QStringView>

// One block for many strings and the references they will need, taken many
// at once: each reference is an atomic operation, and a loaded outline makes
// two strings per item. References not used go back with the block.
class SharedBlock
{
public:
    SharedBlock() = default;
    // An uninitialised block of `chars` characters.
    explicit SharedBlock(qsizetype chars);
    ~SharedBlock() { reset(); }
    SharedBlock(const SharedBlock &) = delete;
    SharedBlock &operator=(const SharedBlock &) = delete;
    SharedBlock &operator=(SharedBlock &&other) noexcept;

    bool isNull() const { return m_block.isNull(); }
    qsizetype size() const { return m_block.size(); }
    char16_t *data() { return m_block.data_ptr().data(); }
    const char16_t *constData() const { return m_block.data_ptr().data(); }
    // References for `count` more strings, taken in one go.
    void expect(qsizetype count);
    // A string over `size` characters from `data` on, sharing the block.
    // The caller sees to the NUL at data[size] before the string is handed
    // to code that may rely on it.
    QString share(char16_t *data, qsizetype size);
    // Lets go of the block; strings made over it keep it alive.
    void reset();

private:
    QString m_block;
    int m_spare = 0;
};

// Strings made in shared blocks, one allocation for many strings instead of
// one each (a loaded outline has a label and a body per item). Each string
// is an implicitly shared QString over its part of a block, NUL-terminated
// like any other: changing it detaches it as for any shared copy, and a
// block lives until the last string in it is gone.
class StringBlocks
{
public:
    // Strings longer than a sixteenth of a block get an allocation of their
    // own.
    explicit StringBlocks(qsizetype blockChars)
        : m_blockChars(blockChars)
    {
    }

    QString copy(QStringView text);
    // A string of `size` characters for the caller to fill through `data`.
    QString allocate(qsizetype size, char16_t *&data);
    // Later strings start a new block; the old ones keep theirs.
    void clear()
    {
        m_block.reset();
        m_used = 0;
    }

private:
    qsizetype m_blockChars;
    SharedBlock m_block;
    qsizetype m_used = 0;
};
