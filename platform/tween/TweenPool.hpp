/// @class Engine::TweenPool
/// TweenPool: the blocks that running tweens keep their shared state in, all of one size, handed out again
/// as tweens end, so that starting a tween in play allocates nothing once the pool holds what a level runs
/// at once. The TweenRunner opens it and closes it when it goes; a Tween handle may outlive the runner, so
/// a closed pool frees itself once the last block is given back. Internal to the tween service; main
/// thread only, so nothing here is atomic.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace Engine {

class TweenPool {
public:
    /// Room for the largest tween's state together with its shared_ptr control block.
    static constexpr std::size_t BlockSize = 256;

    /// A new pool with `blocks` blocks made up front; its owner ends it with Close(), never delete.
    static TweenPool* Open(std::size_t blocks);
    /// The owner is done with the pool: it frees itself now, or when the last block in use comes back.
    void Close() noexcept;

    /// A free block, or a new one when none is free.
    void* Take();
    /// Returns a block taken from the pool.
    void Give(void* block) noexcept;

private:
    TweenPool() = default;
    ~TweenPool();
    TweenPool(const TweenPool&) = delete;
    TweenPool& operator=(const TweenPool&) = delete;

    struct FreeBlock {
        FreeBlock* next;
    };
    FreeBlock* free_ = nullptr;
    std::size_t inUse_ = 0;
    bool closed_ = false;
};

/// Gives std::allocate_shared the pool's blocks.
template <class T> class TweenAllocator {
public:
    /// The type allocated.
    using value_type = T;

    /// An allocator drawing from the pool.
    explicit TweenAllocator(TweenPool& pool) noexcept : pool_(&pool) {}
    /// The same pool for another type.
    template <class U> TweenAllocator(const TweenAllocator<U>& other) noexcept : pool_(other.pool_) {}

    /// One block from the pool (count must be 1).
    T* allocate(std::size_t count)
    {
        static_assert(sizeof(T) <= TweenPool::BlockSize, "a tween's state outgrew TweenPool::BlockSize");
        static_assert(alignof(T) <= alignof(std::max_align_t));
        if (count != 1) {
            return static_cast<T*>(::operator new(count * sizeof(T)));
        }
        return static_cast<T*>(pool_->Take());
    }
    /// Returns the block.
    void deallocate(T* block, std::size_t count) noexcept
    {
        if (count != 1) {
            ::operator delete(block);
            return;
        }
        pool_->Give(block);
    }

    /// Equal when they draw from the same pool.
    template <class U> bool operator==(const TweenAllocator<U>& other) const noexcept
    {
        return pool_ == other.pool_;
    }

private:
    template <class U> friend class TweenAllocator;
    TweenPool* pool_;
};

} // namespace Engine
