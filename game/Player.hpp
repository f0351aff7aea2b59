// Player: the runner. It rides the level's curve in fixed steps with a speed that eases toward
// `moveSpeed`, turns its drags into the leg position `currentDelta` (posed through "MoveLeft" and
// "MoveRight"), and decides what a leg touches: a rail (sparks, light taps while sliding), an obstacle
// (the level is lost) or a shape gate (accepted within `tolerance` of its demand, else thrown back).
// Two movement routines run side by side once the level starts, so it makes two steps per fixed step.
#pragma once

#include "platform/animation/Animator.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Ref.hpp"
#include "platform/math/Vector2.hpp"
#include "platform/math/Vector3.hpp"
#include "platform/particles/ParticleSystem.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/spline/Spline.hpp"

#include <vector>

class Player final : public Engine::Behaviour {
public:
    /// One leg: its trigger, its sparks and what it touches now, in the order touched.
    struct LegsData {
        Engine::Ref<Engine::Collider> collider;
        Engine::Ref<Engine::ParticleSystem> particleSystem;
        std::vector<Engine::Ref<Engine::GameObject>> touchingRails;

        template <class V> void Reflect(V& v)
        {
            v("collider", collider);
            v("particleSystem", particleSystem);
            v.Transient("touchingRails", touchingRails);
        }
    };

    /// Leg position: below 0 toward "MoveLeft", else toward "MoveRight"; within ±offset after a drag.
    float currentDelta = 0;
    float dragSensitivity = 1;
    /// A drag of this many scaled units (InputPanel) moves the leg position by dragSensitivity.
    static constexpr float DragUnitsPerLegPosition = 1000.0f;
    float offset = 1;
    /// Progress along the curve: 0 the start, 1 the end.
    float position = 0;
    /// Target speed, in ten-thousandths of the curve's length per movement step.
    float moveSpeed = 1;
    /// The speed that covers the whole curve in one movement step: the unit of moveSpeed.
    static constexpr float SpeedPerCurve = 10000.0f;
    /// The speed a rejecting gate sets at once.
    float getBackStrength = -1;
    /// Share of the gap to moveSpeed closed per movement step (used clamped to 0..1).
    float acceleration = 0.1f;
    Engine::Vector3 transformOffset;
    Engine::Ref<Engine::Spline> spline;
    Engine::Ref<Engine::Animator> animator;
    float tolerance = 0.2f;
    std::vector<LegsData> legsData;
    /// Fixed steps from one light tap to the next while sliding.
    int hapticFrequency = 5;

    template <class V> void Reflect(V& v)
    {
        v("currentDelta", currentDelta);
        v("dragSensitivity", dragSensitivity);
        v("offset", offset);
        v("position", position);
        v("moveSpeed", moveSpeed);
        v("getBackStrength", getBackStrength);
        v("acceleration", acceleration);
        v("transformOffset", transformOffset);
        v("spline", spline);
        v("animator", animator);
        v("tolerance", tolerance);
        v("legsData", legsData);
        v("hapticFrequency", hapticFrequency);
        v.Transient("currentSpeed", currentSpeed);
        v.Transient("slideCounter", slideCounter);
        v.Transient("flashRenderers", flashRenderers);
        v.Transient("cursor", cursor_);
    }

    float CurrentSpeed() const { return currentSpeed; }

    void StartGame();
    void LegTouched(int legId, Engine::GameObject& touchingObject);
    void LegLeft(int legId, Engine::GameObject& touchingObject);
    void CheckShape(Engine::GameObject& shapeObject);
    void GameWon();
    void GameLost();

protected:
    void Start() override;

private:
    Engine::Routine MoveRoutine();
    Engine::Routine SlideRoutine();
    void RestartSlideTaps();
    /// One step of the sliding taps.
    void SlideStep();
    void OnDrag(Engine::Vector2 delta);
    void InputEnable();
    void InputDisable();
    void SwitchLegs(bool on);
    void StopSparks(LegsData& leg);

    float currentSpeed = 0;
    // The sliding taps' count of fixed steps; a rail contact sets it back.
    int slideCounter = 5;
    // The mesh renderers under a rejecting gate's touched object; kept, so a rejection builds no list.
    std::vector<Engine::MeshRenderer*> flashRenderers;
    // Where the runner last sampled its curve, which the level's other riders sample too.
    Engine::Spline::Cursor cursor_;
};
