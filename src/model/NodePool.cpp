/*
 * Hands out fixed-size slots: a freed slot first, then the next one in the newest block, else a
 * new block. Requests larger than a slot or over-aligned go to the default resource both ways, so
 * each deallocate must repeat its allocation's size and alignment.
 */
#include "model/NodePool.h"

#include "model/HugePages.h"

#include <algorithm>

namespace {

// Blocks double from 256 slots up to 64 Ki slots: a small outline takes
// little, a large one few allocations.
constexpr std::size_t FirstBlockSlots = 256;
constexpr std::size_t LargestBlockSlots = 64 * 1024;

std::size_t roundUp(std::size_t n, std::size_t to)
{
    return (n + to - 1) / to * to;
}

} // namespace

NodePool::NodePool(std::size_t slotSize)
    : m_slot(roundUp(std::max(slotSize, sizeof(FreeSlot)), alignof(std::max_align_t)))
{
}

void NodePool::release()
{
    m_free = nullptr;
    m_next = m_end = nullptr;
    m_blocks.clear();
}

void NodePool::reserve(std::size_t slots)
{
    if (std::size_t(m_end - m_next) / m_slot >= slots)
        return;
    m_blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(slots * m_slot));
    m_next = m_blocks.back().get();
    m_end = m_next + slots * m_slot;
    prepareForFill(m_next, slots * m_slot);
}

void *NodePool::do_allocate(std::size_t bytes, std::size_t alignment)
{
    if (!fits(bytes, alignment))
        return std::pmr::get_default_resource()->allocate(bytes, alignment);
    if (m_free) {
        FreeSlot *slot = m_free;
        m_free = slot->next;
        return slot;
    }
    if (m_next == m_end) {
        // Each block held doubles the next: 256 slots with none, 512 with one, the 64 Ki cap from
        // eight on; reserved blocks count too.
        const std::size_t slots = std::min(LargestBlockSlots, FirstBlockSlots << std::min<std::size_t>(m_blocks.size(), 16));
        // new[] of std::byte is aligned for any fundamental type.
        m_blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(slots * m_slot));
        m_next = m_blocks.back().get();
        m_end = m_next + slots * m_slot;
    }
    void *p = m_next;
    m_next += m_slot;
    return p;
}

void NodePool::do_deallocate(void *p, std::size_t bytes, std::size_t alignment)
{
    if (!fits(bytes, alignment)) {
        std::pmr::get_default_resource()->deallocate(p, bytes, alignment);
        return;
    }
    // The freed slot's own bytes store the link, so the most recently freed slot is handed out
    // first.
    m_free = ::new (p) FreeSlot{m_free};
}
