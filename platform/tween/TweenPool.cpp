/*
 * Keeps spare blocks on a linked list threaded through the blocks themselves, with a count of
 * those handed out that decides whether Close or a later Give deletes the pool.
 */
#include "platform/tween/TweenPool.hpp"

namespace Engine {

TweenPool* TweenPool::Open(std::size_t blocks)
{
    auto* pool = new TweenPool();
    for (std::size_t i = 0; i < blocks; ++i) {
        pool->free_ = ::new (::operator new(BlockSize)) FreeBlock{pool->free_};
    }
    return pool;
}

void TweenPool::Close() noexcept
{
    closed_ = true;
    if (inUse_ == 0) {
        delete this;
    }
}

TweenPool::~TweenPool()
{
    while (free_) {
        FreeBlock* block = free_;
        free_ = block->next;
        ::operator delete(block);
    }
}

void* TweenPool::Take()
{
    ++inUse_;
    if (!free_) {
        return ::operator new(BlockSize);
    }
    FreeBlock* block = free_;
    free_ = block->next;
    return block;
}

void TweenPool::Give(void* block) noexcept
{
    // The link overwrites the block's storage, so the object in it must already be destroyed.
    free_ = ::new (block) FreeBlock{free_};
    if (--inUse_ == 0 && closed_) {
        delete this;
    }
}

} // namespace Engine
