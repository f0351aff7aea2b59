/// @namespace Kelvane::AnimatorExtensions
/// AnimatorExtensions: play or cross-fade a state only when the animator is live, play by a chosen mode, and
/// learn how long an animation lasts (optionally starting it), as seconds or as a routine wait. States go by
/// name or by id (Animator::StringToHash of the name); cross-fade times are the controller's normalised
/// transition durations; clip lengths are seconds at normal speed. Only SafePlay and SafeCrossFade check
/// the animator: the others need a live animator with a controller and throw NullReferenceError without.
#pragma once

#include "platform/animation/Animator.hpp"
#include "platform/core/Ref.hpp"
#include "platform/core/Routine.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Kelvane {

/// How PlayAnimationByType starts a state.
enum class AnimationPlayType : std::int32_t {
    /// Play nothing; only the duration is wanted.
    DurationOnly = 0,
    Regular = 1,
    CrossFade = 2
};

/// The names a scene file gives the values.
constexpr std::array<std::string_view, 3> EnumNames(AnimationPlayType)
{
    return {"DurationOnly", "Regular", "CrossFade"};
}

} // namespace Kelvane

namespace Kelvane::AnimatorExtensions {

/// Plays the state on the default layer from the default start time; nothing when the animator is missing.
void SafePlay(const Engine::Ref<Engine::Animator>& animator, std::string_view animationName);
/// Plays the state when the animator is there; a missing one is skipped.
void SafePlay(const Engine::Ref<Engine::Animator>& animator, int animationId);
/// Cross-fades into the state over fadeTime (normalised); nothing when the animator is missing.
void SafeCrossFade(const Engine::Ref<Engine::Animator>& animator, std::string_view animationName,
                   float fadeTime);
/// Cross-fades to the state when the animator is there; a missing one is skipped.
void SafeCrossFade(const Engine::Ref<Engine::Animator>& animator, int animationId, float fadeTime);

/// Cross-fades, plays, or (DurationOnly or any other value) does nothing.
void PlayAnimationByType(Engine::Animator& animator, std::string_view animationName,
                         AnimationPlayType playType, float crossFadeTime);
/// Starts the state the way playType says.
void PlayAnimationByType(Engine::Animator& animator, int animationId, AnimationPlayType playType,
                         float crossFadeTime);

/// Length of the controller's first clip of that name, played by playType; 0, playing nothing, without one.
float Duration(Engine::Animator& animator, std::string_view animationName, AnimationPlayType playType,
               float crossFadeTime);
/// As above, for the first clip whose name hashes to id (the same id a state named after the clip has).
float Duration(Engine::Animator& animator, int id, AnimationPlayType playType, float crossFadeTime);

/// As Duration, as a wait of that many seconds of game clock; empty when there is no such clip.
std::optional<Engine::WaitForSeconds> YieldDuration(Engine::Animator& animator, int id,
                                                    AnimationPlayType playType, float crossFadeTime);
/// A wait for the current state's remaining length, or nothing when it has none.
std::optional<Engine::WaitForSeconds> YieldDuration(Engine::Animator& animator,
                                                    std::string_view animationName,
                                                    AnimationPlayType playType, float crossFadeTime);

} // namespace Kelvane::AnimatorExtensions
