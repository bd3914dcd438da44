/*
 * Replaces the program's global operator new and delete with versions built on malloc and free,
 * which keep byte totals while countingAllocations is set. An AllocationCount holds no data of its
 * own: its constructor clears the shared atomics and then sets the flag, and its destructor clears
 * the flag. Counts must not overlap in time, since a second one would reset the totals of the
 * first.
 */
#include "tests/allocation_count.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

#ifdef _WIN32
// The C runtime's heap tells a block's size by _msize.
std::size_t malloc_usable_size(void* block)
{
    return _msize(block);
}
#endif

std::atomic<bool> countingAllocations{false};
std::atomic<std::size_t> countedBytes{0};
std::atomic<long long> heldBytes{0};
std::atomic<long long> peakHeldBytes{0};

void* allocate(std::size_t size)
{
    // An operator new that succeeds may not return null, so a request for 0 bytes takes 1.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (!block)
        throw std::bad_alloc();
    if (countingAllocations.load(std::memory_order_relaxed)) {
        countedBytes.fetch_add(size, std::memory_order_relaxed);
        // fetch_add returns the total before the addition, so the size is added once more. The
        // usable size is counted because release has only the pointer to go by and must subtract
        // the same figure.
        const long long held = heldBytes.fetch_add(static_cast<long long>(malloc_usable_size(block))) +
                               static_cast<long long>(malloc_usable_size(block));
        long long peak = peakHeldBytes.load();
        // A failed exchange loads the current peak into peak, so the loop ends once another thread
        // has stored a higher one.
        while (held > peak && !peakHeldBytes.compare_exchange_weak(peak, held)) {
        }
    }
    return block;
}

void* allocateOrNull(std::size_t size) noexcept
{
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void release(void* block) noexcept
{
    // Freeing blocks taken before the count began can bring heldBytes below zero; the peak still
    // starts from 0.
    if (block && countingAllocations.load(std::memory_order_relaxed))
        heldBytes.fetch_sub(static_cast<long long>(malloc_usable_size(block)));
    std::free(block);
}

} // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull(size); }
void operator delete(void* block) noexcept { release(block); }
void operator delete[](void* block) noexcept { release(block); }
void operator delete(void* block, std::size_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t) noexcept { release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { release(block); }

namespace tg::test {

AllocationCount::AllocationCount()
{
    countedBytes = 0;
    heldBytes = 0;
    peakHeldBytes = 0;
    countingAllocations = true;
}

AllocationCount::~AllocationCount()
{
    countingAllocations = false;
}

std::size_t AllocationCount::bytes() const
{
    return countedBytes;
}

std::size_t AllocationCount::peakBytes() const
{
    return static_cast<std::size_t>(peakHeldBytes.load());
}

} // namespace tg::test
