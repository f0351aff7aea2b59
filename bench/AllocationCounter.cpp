#include "AllocationCounter.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

// Only the two basic forms are replaced: the array and nothrow forms call them, and the default deletes
// free what malloc and aligned_alloc hand out.
namespace {

std::atomic<std::uint64_t> allocations{0};

} // namespace

std::uint64_t AllocationCounter::Count()
{
    return allocations.load(std::memory_order_relaxed);
}

void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void* operator new(std::size_t size, std::align_val_t alignment)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a whole number of alignments.
    if (void* p = std::aligned_alloc(align, (size + align - 1) / align * align)) {
        return p;
    }
    throw std::bad_alloc();
}
