// TweenPool: the blocks that running tweens keep their shared state in, all of one size, handed out again
// as tweens end, so that starting a tween in play allocates nothing once the pool holds what a level runs
// at once. The TweenRunner makes it; each tween's control block keeps it alive through its allocator, so
// a Tween handle may outlive the runner. Internal to the tween service; main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace Engine {

class TweenPool {
public:
    /// Room for the largest tween's state together with its shared_ptr control block.
    static constexpr std::size_t BlockSize = 256;

    /// Makes `blocks` blocks up front.
    explicit TweenPool(std::size_t blocks);
    ~TweenPool();
    TweenPool(const TweenPool&) = delete;
    TweenPool& operator=(const TweenPool&) = delete;

    /// A free block, or a new one when none is free.
    void* Take();
    void Give(void* block) noexcept;
    /// Blocks made so far, free or in use.
    std::size_t BlockCount() const { return made_; }

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    FreeBlock* free_ = nullptr;
    std::size_t made_ = 0;
};

/// Gives std::allocate_shared the pool's blocks.
template <class T> class TweenAllocator {
public:
    using value_type = T;

    explicit TweenAllocator(std::shared_ptr<TweenPool> pool) noexcept : pool_(std::move(pool)) {}
    template <class U> TweenAllocator(const TweenAllocator<U>& other) noexcept : pool_(other.pool_) {}

    T* allocate(std::size_t count)
    {
        static_assert(sizeof(T) <= TweenPool::BlockSize, "a tween's state outgrew TweenPool::BlockSize");
        static_assert(alignof(T) <= alignof(std::max_align_t));
        if (count != 1) {
            return static_cast<T*>(::operator new(count * sizeof(T)));
        }
        return static_cast<T*>(pool_->Take());
    }
    void deallocate(T* block, std::size_t count) noexcept
    {
        if (count != 1) {
            ::operator delete(block);
            return;
        }
        pool_->Give(block);
    }

    template <class U> bool operator==(const TweenAllocator<U>& other) const noexcept
    {
        return pool_ == other.pool_;
    }

private:
    template <class U> friend class TweenAllocator;
    std::shared_ptr<TweenPool> pool_;
};

} // namespace Engine
