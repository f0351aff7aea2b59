// Heap allocations made by the calling thread so far, counted by the replacement of the global operator
// new (AllocationCounter.cpp) in the binaries that link it: the benchmarks and the allocation tests. Read
// it before and after the measured loop.
#pragma once

#include <cstddef>

std::size_t AllocationCount();
