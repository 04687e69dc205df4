#pragma once
#include <cstddef>
#include <memory>
#include <memory_resource>
#include <vector>

// Memory for the nodes of one list: slots of one size carved from blocks of
// many, a freed slot kept for the next node. Allocating and freeing cost a
// pointer move; the blocks go back only on release() or destruction.
// Anything larger than a slot comes from the default resource.
class NodePool : public std::pmr::memory_resource
{
public:
    explicit NodePool(std::size_t slotSize);
    ~NodePool() override = default;
    NodePool(const NodePool &) = delete;
    NodePool &operator=(const NodePool &) = delete;

    // Room for `slots` more nodes in one block of that many, unless the
    // newest block's rest holds them (freed slots are still used first).
    void reserve(std::size_t slots);
    // Frees every block; only when nothing allocated from them is in use.
    void release();

private:
    void *do_allocate(std::size_t bytes, std::size_t alignment) override;
    void do_deallocate(void *p, std::size_t bytes, std::size_t alignment) override;
    bool do_is_equal(const std::pmr::memory_resource &other) const noexcept override { return this == &other; }

    bool fits(std::size_t bytes, std::size_t alignment) const
    {
        return bytes <= m_slot && alignment <= alignof(std::max_align_t);
    }

    struct FreeSlot
    {
        FreeSlot *next;
    };

    std::size_t m_slot;
    FreeSlot *m_free = nullptr;
    // Unused slots at the end of the newest block.
    std::byte *m_next = nullptr;
    std::byte *m_end = nullptr;
    std::vector<std::unique_ptr<std::byte[]>> m_blocks;
};
