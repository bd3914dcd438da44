#pragma once
// The test binary's operator new counts what it hands out while an
// AllocationCount lives (allocation_count.cpp); otherwise it is plain malloc
// and free. Every thread's requests are counted, so a count also sees the
// workers of the code under test. Memory taken with malloc by C libraries
// (giflib, libzip) is not seen.
#include <cstddef>

namespace tg::test {

class AllocationCount {
public:
    AllocationCount();
    ~AllocationCount();
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;
    // The sum of every request while it lives, freed or not: an upper bound of
    // what the code under test held at once.
    std::size_t bytes() const;
    // The most held at once while it lives: what was taken then, less what was
    // given back (whenever it was taken).
    std::size_t peakBytes() const;
};

} // namespace tg::test
