#include "platform/tween/TweenPool.hpp"

namespace Engine {

TweenPool::TweenPool(std::size_t blocks)
{
    for (; made_ < blocks; ++made_) {
        Give(::operator new(BlockSize));
    }
}

TweenPool::~TweenPool()
{
    // Every block is free by now: each tween's control block held the pool until it gave its block back.
    while (free_) {
        FreeBlock* block = free_;
        free_ = block->next;
        ::operator delete(block);
    }
}

void* TweenPool::Take()
{
    if (!free_) {
        ++made_;
        return ::operator new(BlockSize);
    }
    FreeBlock* block = free_;
    free_ = block->next;
    return block;
}

void TweenPool::Give(void* block) noexcept
{
    free_ = ::new (block) FreeBlock{free_};
}

} // namespace Engine
