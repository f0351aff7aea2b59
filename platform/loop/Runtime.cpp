#include "platform/loop/Runtime.hpp"

#include "platform/core/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/loop/Time.hpp"
#include "platform/loop/TimeState.hpp"

#include <algorithm>
#include <fmt/format.h>

namespace Engine {
Runtime::Runtime()
{
    TimeState::Get().Reset();
    // A new runtime starts like a new game: the host chooses the pace until the game asks for one.
    Application::SetTargetFrameRate(-1);
    scene_ = std::make_unique<Scene>("Scene", true);
    // Room for a frame's destroys up front, so that destroying objects in play allocates nothing.
    destroyQueue_.reserve(64);
    delayedDestroys_.reserve(64);
}

Runtime::~Runtime()
{
    // Components may reach services and routines while they are torn down, so the scene goes first.
    retired_.clear();
    // Components torn down with the scene may still ask for the active scene: it stays set meanwhile.
    scene_->FreeAll();
    scene_.reset();
    while (!services_.empty()) {
        services_.pop_back();
    }
    Retire();
}

void Runtime::StartRoutine(Behaviour& owner, std::string name, Routine routine)
{
    routines_.Start(owner, std::move(name), std::move(routine));
}

void Runtime::StopRoutine(Behaviour& owner, std::string_view name)
{
    routines_.Stop(owner, name);
}

void Runtime::StopAllRoutines(Behaviour& owner)
{
    routines_.StopAll(owner);
}

void Runtime::SetActiveScene(std::unique_ptr<Scene> scene)
{
    destroyQueue_.clear();
    delayedDestroys_.clear();
    // The caller may be a component of the old scene: it is freed at the end of the frame, not under it.
    retired_.push_back(std::move(scene_));
    scene_ = std::move(scene);
    if (!inFrame_) {
        retired_.clear();
    }
}

int Runtime::AddHook(LoopPhase phase, std::function<void()> hook)
{
    hooks_.push_back({nextHookId_, phase, std::move(hook)});
    return nextHookId_++;
}

void Runtime::RemoveHook(int id)
{
    // A hook may remove itself while hooks run: mark it, the walk skips and sweeps it.
    for (auto& hook : hooks_) {
        if (hook.id == id) {
            hook.run = nullptr;
        }
    }
}

void Runtime::RunHooks(LoopPhase phase)
{
    const std::size_t count = hooks_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (hooks_[i].phase != phase || !hooks_[i].run) {
            continue;
        }
        try {
            hooks_[i].run();
        } catch (const std::exception& error) {
            ReportFailure(nullptr, "engine service", error.what());
        }
    }
}

void Runtime::ReportFailure(const Component* component, const char* step, const char* what)
{
    if (component) {
        Log::Error(fmt::format("{} of {} on '{}' failed: {}", step, component->TypeName(),
                               component->gameObject().Name(), what));
    } else {
        Log::Error(fmt::format("{} failed: {}", step, what));
    }
}

template <class Step> void Runtime::ForEachBehaviour(Behaviour::StepList list, const char* name, Step step)
{
    // Walk by index up to today's count: behaviours listed during the walk wait for the next frame, and
    // ones that leave leave a hole rather than moving the list.
    Scene* walking = scene_.get();
    auto& entries = walking->stepLists_[list];
    const std::uint8_t bit = static_cast<std::uint8_t>(1 << list);
    const std::size_t count = entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* behaviour = entries[i];
        if (!behaviour || !behaviour->started_ || !behaviour->enabled_ ||
            !behaviour->gameObject().ActiveInHierarchy()) {
            continue;
        }
        Guard(*behaviour, name, [&] { step(*behaviour); });
        // A step that replaced the scene ends the walk: the rest belongs to the retired scene.
        if (scene_.get() != walking) {
            return;
        }
        // The inherited step of a type not known at its creation marks itself: off the list for good.
        if (entries[i] == behaviour && (behaviour->unused_ & bit)) {
            walking->Delist(*behaviour, list);
        }
    }
}

void Runtime::RunStarts()
{
    // Only behaviours that have not started are queued; one still inactive or disabled keeps its place.
    Scene* walking = scene_.get();
    auto& queue = walking->stepLists_[Behaviour::StartList];
    const std::size_t count = queue.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* behaviour = queue[i];
        if (!behaviour || !behaviour->IsActiveAndEnabled()) {
            continue;
        }
        behaviour->started_ = true;
        walking->Delist(*behaviour, Behaviour::StartList);
        if (!(behaviour->unused_ & Behaviour::StartBit)) {
            Guard(*behaviour, "Start", [&] { behaviour->Start(); });
        }
    }
}

void Runtime::FixedStep()
{
    auto& clock = TimeState::Get();
    clock.inFixedStep = true;
    ForEachBehaviour(Behaviour::FixedUpdateList, "FixedUpdate", [](Behaviour& b) { b.FixedUpdate(); });
    RunHooks(LoopPhase::FixedStep);
    RunHooks(LoopPhase::Physics);
    routines_.ResumeFixedStep();
    clock.inFixedStep = false;
}

void Runtime::Frame(float unscaledDelta)
{
    auto& clock = TimeState::Get();
    const float scaled = std::min(std::max(unscaledDelta, 0.0f) * clock.timeScale, Time::MaximumDeltaTime);
    clock.unscaledDeltaTime = unscaledDelta;
    clock.unscaledTime += unscaledDelta;
    clock.deltaTime = scaled;
    clock.time += scaled;
    ++clock.frameCount;
    inFrame_ = true;

    RunStarts();

    // Fixed steps catch up with the frame's clock; the small slack absorbs rounding of 0.02 in floats.
    const double step = clock.fixedDeltaTime;
    while ((fixedSteps_ + 1) * step <= clock.time + 1e-9) {
        ++fixedSteps_;
        clock.fixedTime = fixedSteps_ * step;
        FixedStep();
    }

    RunHooks(LoopPhase::Input);

    ForEachBehaviour(Behaviour::UpdateList, "Update", [](Behaviour& b) { b.Update(); });
    routines_.ResumeTimed(clock.time);
    RunHooks(LoopPhase::Update);

    ForEachBehaviour(Behaviour::LateUpdateList, "LateUpdate", [](Behaviour& b) { b.LateUpdate(); });
    RunHooks(LoopPhase::LateUpdate);

    RunHooks(LoopPhase::Render);
    ForEachBehaviour(Behaviour::GuiList, "OnGUI", [](Behaviour& b) { b.OnGUI(); });

    EndOfFrame();
}

void Runtime::RunFrames(int count, float unscaledDelta)
{
    for (int i = 0; i < count; ++i) {
        Frame(unscaledDelta);
    }
}

void Runtime::Destroy(Object& object, float delaySeconds)
{
    if (delaySeconds > 0) {
        delayedDestroys_.push_back({Ref<Object>(object), TimeState::Get().Now() + delaySeconds});
        return;
    }
    if (!object.destroyPending_) {
        object.destroyPending_ = true;
        destroyQueue_.emplace_back(object);
    }
}

void Runtime::DestroyImmediate(Object& object)
{
    FreeNow(object);
}

void Runtime::FreeNow(Object& object)
{
    if (auto* gameObject = dynamic_cast<GameObject*>(&object)) {
        gameObject->GetScene().FreeTree(*gameObject);
    } else if (auto* transform = dynamic_cast<Transform*>(&object)) {
        Log::Error(fmt::format("Can't destroy the Transform of '{}': destroy the scene object instead.",
                               transform->gameObject().Name()));
        object.destroyPending_ = false;
    } else if (auto* component = dynamic_cast<Component*>(&object)) {
        component->gameObject().GetScene().FreeComponent(*component);
    } else {
        delete &object;
    }
}

void Runtime::EndOfFrame()
{
    const double now = TimeState::Get().time;
    for (std::size_t i = 0; i < delayedDestroys_.size();) {
        if (delayedDestroys_[i].due <= now) {
            if (auto* object = delayedDestroys_[i].object.Get()) {
                Destroy(*object);
            }
            delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // OnDestroy may ask for more destroys; they join this same pass.
    for (std::size_t i = 0; i < destroyQueue_.size(); ++i) {
        if (auto* object = destroyQueue_[i].Get()) {
            FreeNow(*object);
        }
    }
    destroyQueue_.clear();
    retired_.clear();
    inFrame_ = false;
    scene_->CompactBehaviours();
    RunHooks(LoopPhase::EndOfFrame);
    std::erase_if(hooks_, [](const Hook& hook) { return !hook.run; });
}

void Destroy(Object* object, float delaySeconds)
{
    if (object) {
        Runtime::Current().Destroy(*object, delaySeconds);
    }
}

void DestroyImmediate(Object* object)
{
    if (object) {
        Runtime::Current().DestroyImmediate(*object);
    }
}

} // namespace Engine
