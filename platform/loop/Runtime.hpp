/// @class Engine::Runtime
/// The Runtime owns the running game: the active scene, the clock, the routines, the per-runtime services
/// (physics, tweens, UI, ...) and the destroy queue, and runs one frame in the engine's fixed order:
///
///   1. pending Start of components created since the last frame
///   2. fixed steps while the scaled time allows (0.02 s each): FixedUpdate, fixed-phase hooks (tweens),
///      the physics hook (trigger notifications), then routines waiting for the fixed step
///   3. input hooks (pointer events through the UI event system)
///   4. Update, routines waiting for seconds, then update hooks (normal-phase tweens)
///   5. LateUpdate, then late hooks (late-phase tweens)
///   6. render hooks (the host draws), then OnGUI
///   7. end of frame: due delayed destroys, destroyed objects leave the scene, end-of-frame hooks
///
/// A failure thrown by a component's step or a hook is contained here: one error line naming the object
/// and the component, and the frame goes on. One Runtime exists at a time, on the main thread.
#pragma once

#include "platform/core/ActiveRuntime.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Scene.hpp"
#include "platform/loop/RoutineScheduler.hpp"

#include <functional>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace Engine {

/// The phases of a frame, in order; hooks run at the start of their phase.
enum class LoopPhase { FixedStep, Physics, Input, Update, LateUpdate, Render, EndOfFrame };

/// A per-runtime engine service (physics world, tween runner, ...), created on first use.
class Service {
public:
    virtual ~Service() = default;
};

class Runtime final : public ActiveRuntime {
public:
    /// Becomes the current runtime with an empty live scene and a fresh clock.
    Runtime();
    ~Runtime() override;

    /// The running runtime; NullReferenceError when none exists.
    static Runtime& Current() { return static_cast<Runtime&>(ActiveRuntime::Current()); }

    Scene& ActiveScene() override { return *scene_; }
    /// Replaces the active scene now; the old one is freed with its OnDisable and OnDestroy steps.
    void SetActiveScene(std::unique_ptr<Scene> scene);

    /// One frame of unscaledDelta seconds, in the order above.
    void Frame(float unscaledDelta);
    /// count frames of unscaledDelta seconds each.
    void RunFrames(int count, float unscaledDelta = 1.0f / 60.0f);

    /// The routines of every component.
    RoutineScheduler& Routines() { return routines_; }
    void StartRoutine(Behaviour& owner, std::string name, Routine routine) override;
    void StopRoutine(Behaviour& owner, std::string_view name) override;
    void StopAllRoutines(Behaviour& owner) override;

    /// The runtime's service of class T, created on first use.
    template <class T> T& GetService()
    {
        for (auto& [type, service] : services_) {
            if (type == typeid(T)) {
                return static_cast<T&>(*service);
            }
        }
        auto created = std::make_unique<T>();
        T& ref = *created;
        services_.emplace_back(typeid(T), std::move(created));
        return ref;
    }

    /// Registers work for a phase of every frame; the id removes it. Hooks run in registration order.
    int AddHook(LoopPhase phase, std::function<void()> hook);
    /// Removes the hook AddHook returned the id of.
    void RemoveHook(int id);

    /// Destroy at the end of this frame, or delaySeconds of game clock later.
    void Destroy(Object& object, float delaySeconds = 0);
    /// Destroy now, for tools and tests; never from inside a step walking the same objects.
    void DestroyImmediate(Object& object);

private:
    struct Hook {
        int id;
        LoopPhase phase;
        std::function<void()> run;
    };
    struct DelayedDestroy {
        Ref<Object> object;
        double due;
    };

    void RunStarts();
    void FixedStep();
    void RunHooks(LoopPhase phase);
    template <class Step> void ForEachBehaviour(Behaviour::StepList list, const char* name, Step step);
    void EndOfFrame();
    void ReportFailure(const Component* component, const char* step, const char* what) override;
    void FreeNow(Object& object);

    RoutineScheduler routines_;
    std::unique_ptr<Scene> scene_;
    std::vector<std::unique_ptr<Scene>> retired_;
    bool inFrame_ = false;
    std::vector<std::pair<std::type_index, std::unique_ptr<Service>>> services_;
    std::vector<Hook> hooks_;
    int nextHookId_ = 1;
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<DelayedDestroy> delayedDestroys_;
    long long fixedSteps_ = 0;
};

/// Destroy at the end of the frame (or after delaySeconds of game clock); null is ignored.
void Destroy(Object* object, float delaySeconds = 0);
/// Destroy, for an object in hand.
inline void Destroy(Object& object, float delaySeconds = 0)
{
    Destroy(&object, delaySeconds);
}
/// Frees the object now, with its children and components (never during a walk of the scene).
void DestroyImmediate(Object* object);

} // namespace Engine
