// Tweens started and finished in play allocate nothing once the runtime's runner exists, up to the
// runner's reserve of tweens running at once (counted by this executable's replaced operator new).
#include "AllocationCounter.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Ref.hpp"
#include "platform/render/Material.hpp"
#include "platform/tween/Tween.hpp"
#include "platform/tween/TweenRunner.hpp"
#include "support/RuntimeFixture.hpp"

using namespace Engine;

namespace {

int completions = 0;

} // namespace

using TweenAllocationsTest = RuntimeTest;

TEST_F(TweenAllocationsTest, GateEffectsOneAfterAnotherAllocateNothing)
{
    // Colours set, as a loaded material's are: the first write of a property never set adds it.
    Material& material = Material::Create();
    material.SetColor(Color::White());
    Transform& pipe = GameObject::Create("Pipe").transform();
    runtime.GetService<TweenRunner>();
    completions = 0;
    const std::size_t before = AllocationCount();
    // Three times the reserve in all, a gate's worth at a time: each pair reuses the blocks of the last.
    // The callback holds a Ref, as a gate's does.
    for (std::size_t gate = 0; gate < TweenRunner::ReservedTweens * 3 / 2; ++gate) {
        Tween::Color(material, "_Color", Color(0, 1, 0, 1), 0.25f);
        Ref<Transform> target(pipe);
        Tween::LocalScale(pipe, {2, 2, 2}, 0.33f).SetEase(Ease::Linear).OnComplete([target] {
            completions += target ? 1 : 0;
        });
        Frames(21);
    }
    EXPECT_EQ(AllocationCount() - before, 0u);
    EXPECT_EQ(completions, static_cast<int>(TweenRunner::ReservedTweens * 3 / 2));
}

TEST_F(TweenAllocationsTest, TheReserveRunsAtOnceWithoutAllocatingAndMoreStillRun)
{
    Transform& target = GameObject::Create("Target").transform();
    runtime.GetService<TweenRunner>();
    const std::size_t before = AllocationCount();
    for (std::size_t i = 0; i < TweenRunner::ReservedTweens; ++i) {
        Tween::LocalRotateBy(target, {0, 360, 0}, 1.0f).SetLoops(-1, LoopType::Incremental);
    }
    Frames(3);
    EXPECT_EQ(AllocationCount() - before, 0u);
    Tween beyond = Tween::LocalScale(target, {3, 3, 3}, 0.1f);
    Frames(10);
    EXPECT_TRUE(beyond.IsComplete()) << "past the reserve a tween takes a new block";
    EXPECT_EQ(runtime.GetService<TweenRunner>().ActiveCount(), static_cast<int>(TweenRunner::ReservedTweens));
}
