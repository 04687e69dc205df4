#pragma once
#include <QString>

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
