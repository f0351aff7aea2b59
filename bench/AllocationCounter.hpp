// Heap allocations made by this benchmark binary, counted by its replaced global operator new: a
// benchmark reads the count before and after the work it measures. Counting is one relaxed atomic add.
#pragma once

#include <cstdint>

namespace AllocationCounter {

/// Allocations (every form of operator new) since the program started.
std::uint64_t Count();

} // namespace AllocationCounter
