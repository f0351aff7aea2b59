// Heap allocations made by the calling thread so far, counted by the bench binary's replacement of the
// global operator new (AllocationCounter.cpp). Read it before and after the measured loop.
#pragma once

#include <cstddef>

std::size_t AllocationCount();
