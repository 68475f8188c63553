#pragma once

#include <cstddef>

namespace brevol {

// Memory for arrays that may grow to megabytes and are then written from
// start to end, such as a column's cell handles when a million-row file is
// read. Such an array is placed so that the system may back it by 2 MB pages:
// with 4 KB pages the faults on first writing cost about as much as the
// writing itself. Smaller arrays come from the ordinary heap.
void* AllocateLargeArray(std::size_t bytes);
void FreeLargeArray(void* memory, std::size_t bytes) noexcept;

template <class T> struct LargeArrayAllocator
{
    using value_type = T;

    LargeArrayAllocator() = default;
    template <class U> LargeArrayAllocator(const LargeArrayAllocator<U>&) noexcept {}

    T* allocate(std::size_t count)
    {
        return static_cast<T*>(AllocateLargeArray(count * sizeof(T)));
    }
    void deallocate(T* memory, std::size_t count) noexcept
    {
        FreeLargeArray(memory, count * sizeof(T));
    }

    template <class U> bool operator==(const LargeArrayAllocator<U>&) const noexcept
    {
        return true;
    }
};

} // namespace brevol
