#include "text.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace charcount::detail {

namespace {
constexpr std::align_val_t kHugePageAlignment{2 * 1024 * 1024};
constexpr std::size_t kPageSize = 4096;
} // namespace

void* allocateHugeBlock(std::size_t bytes)
{
    void* block = ::operator new(bytes, kHugePageAlignment);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Advice only: where huge pages are off or used up, the block simply keeps
    // its small pages. Pages never written are never backed, so a generous
    // reservation costs address space, not memory.
    ::madvise(block, bytes / kPageSize * kPageSize, MADV_HUGEPAGE);
#endif
    return block;
}

void deallocateHugeBlock(void* block) noexcept
{
    ::operator delete(block, kHugePageAlignment);
}

} // namespace charcount::detail
