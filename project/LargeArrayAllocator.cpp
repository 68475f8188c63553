#include "project/LargeArrayAllocator.h"

#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace brevol {

namespace {

constexpr std::size_t kLargePage = std::size_t(2) << 20;

} // namespace

void* AllocateLargeArray(std::size_t bytes)
{
    if (bytes < kLargePage) {
        return ::operator new(bytes);
    }
    void* memory = ::operator new (bytes, std::align_val_t{kLargePage});
#if defined(MADV_HUGEPAGE)
    // Only advice: where the system has no large pages the array works as any.
    ::madvise(memory, bytes - bytes % kLargePage, MADV_HUGEPAGE);
#endif
    return memory;
}

void FreeLargeArray(void* memory, std::size_t bytes) noexcept
{
    if (bytes < kLargePage) {
        ::operator delete(memory);
    } else {
        ::operator delete (memory, std::align_val_t{kLargePage});
    }
}

} // namespace brevol
