#include "model/HugePages.h"

#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

void prepareForFill(void *begin, std::size_t bytes)
{
    if (bytes == 0)
        return;
    const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(begin);
    const std::uintptr_t from = start & ~(page - 1);
    const std::uintptr_t to = (start + bytes + page - 1) & ~(page - 1);
    void *const first = reinterpret_cast<void *>(from);
    // Both are advice: a kernel without them fills the pages on first touch.
    madvise(first, std::size_t(to - from), MADV_HUGEPAGE);
    madvise(first, std::size_t(to - from), MADV_POPULATE_WRITE);
}
