#include "platform/core/RoutineFrames.hpp"

#include <array>
#include <new>

namespace Engine::RoutineFrames {
namespace {

// A game runs a handful of routine kinds, each with one frame size, and few of each at once.
constexpr std::size_t CachedSizes = 16;
constexpr std::size_t FramesPerSize = 8;

struct Bucket {
    std::size_t size = 0;
    std::size_t count = 0;
    std::array<void*, FramesPerSize> frames{};
};

struct Cache {
    std::array<Bucket, CachedSizes> buckets{};
    ~Cache();
};

// Trivially destructible, so still readable while the thread's other objects are torn down: a frame
// freed after the cache has gone goes straight back to the heap.
thread_local bool closed = false;
thread_local Cache cache;

Cache::~Cache()
{
    closed = true;
    for (Bucket& bucket : buckets) {
        for (std::size_t i = 0; i < bucket.count; ++i) {
            ::operator delete(bucket.frames[i]);
        }
    }
}

} // namespace

void* Allocate(std::size_t size)
{
    if (!closed) {
        for (Bucket& bucket : cache.buckets) {
            if (bucket.size == size && bucket.count > 0) {
                return bucket.frames[--bucket.count];
            }
        }
    }
    return ::operator new(size);
}

void Free(void* frame, std::size_t size) noexcept
{
    if (!closed) {
        Bucket* empty = nullptr;
        for (Bucket& bucket : cache.buckets) {
            if (bucket.size == size) {
                if (bucket.count < FramesPerSize) {
                    bucket.frames[bucket.count++] = frame;
                    return;
                }
                empty = nullptr;
                break;
            }
            if (!empty && bucket.count == 0) {
                empty = &bucket;
            }
        }
        // A size not cached yet takes a bucket that holds nothing.
        if (empty) {
            empty->size = size;
            empty->frames[empty->count++] = frame;
            return;
        }
    }
    ::operator delete(frame);
}

} // namespace Engine::RoutineFrames
