/// @namespace Engine::RoutineFrames
/// RoutineFrames: the storage of routine frames (a Routine's coroutine state, its RoutineState included).
/// A frame that ends goes back to a small per-thread cache for its size and the next routine of that size
/// takes it, so a routine that is stopped and started again in play allocates nothing after its first
/// frame. The cache keeps a few frames of each of a few sizes; the rest go back to the heap.
#pragma once

#include <cstddef>

namespace Engine::RoutineFrames {

/// A frame of `size` bytes: a cached one of that size, else a new one.
void* Allocate(std::size_t size);
/// Takes back a frame that Allocate gave for `size` bytes.
void Free(void* frame, std::size_t size) noexcept;

} // namespace Engine::RoutineFrames
