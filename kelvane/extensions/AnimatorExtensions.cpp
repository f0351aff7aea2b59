/*
 * Plays animator states by name or by id and reports clip lengths. The Safe functions test the
 * reference and forward straight to the animator. Duration and YieldDuration first look the clip
 * up in the controller, then let StartClip play the matching state through PlayAnimationByType,
 * and turn the clip found into seconds or a wait. Names and ids run through parallel overloads, so
 * a change to one belongs in the other.
 */
#include "kelvane/extensions/AnimatorExtensions.hpp"

#include "platform/animation/AnimationClip.hpp"
#include "platform/animation/AnimatorController.hpp"

namespace Kelvane::AnimatorExtensions {

using Engine::AnimationClip;
using Engine::Animator;
using Engine::Ref;
using Engine::WaitForSeconds;

namespace {

const AnimationClip* ClipNamed(const Animator& animator, std::string_view name)
{
    // The search is linear and the first match wins, so a later clip of the same name is never
    // returned.
    for (const AnimationClip* clip : animator.controller->AnimationClips()) {
        if (clip->Name() == name) {
            return clip;
        }
    }
    return nullptr;
}

// The clip's name hash, so that the id that selects the clip is also the id that plays its state.
const AnimationClip* ClipWithId(const Animator& animator, int id)
{
    for (const AnimationClip* clip : animator.controller->AnimationClips()) {
        if (clip->NameHash() == id) {
            return clip;
        }
    }
    return nullptr;
}

// State is a string_view or an int, which picks the PlayAnimationByType overload. Without a clip
// nothing is played, even if the controller has a state of that name or id; the clip pointer is
// passed back so that callers test it once.
template <class State>
const AnimationClip* StartClip(Animator& animator, const AnimationClip* clip, State state,
                               AnimationPlayType playType, float crossFadeTime)
{
    if (clip) {
        PlayAnimationByType(animator, state, playType, crossFadeTime);
    }
    return clip;
}

} // namespace

void SafePlay(const Ref<Animator>& animator, std::string_view animationName)
{
    if (animator) {
        animator->Play(animationName);
    }
}

void SafePlay(const Ref<Animator>& animator, int animationId)
{
    if (animator) {
        animator->Play(animationId);
    }
}

void SafeCrossFade(const Ref<Animator>& animator, std::string_view animationName, float fadeTime)
{
    if (animator) {
        animator->CrossFade(animationName, fadeTime);
    }
}

void SafeCrossFade(const Ref<Animator>& animator, int animationId, float fadeTime)
{
    if (animator) {
        animator->CrossFade(animationId, fadeTime);
    }
}

void PlayAnimationByType(Animator& animator, std::string_view animationName, AnimationPlayType playType,
                         float crossFadeTime)
{
    // DurationOnly matches neither branch, which is how a caller asks for a length without
    // disturbing what is playing.
    if (playType == AnimationPlayType::CrossFade) {
        animator.CrossFade(animationName, crossFadeTime);
    } else if (playType == AnimationPlayType::Regular) {
        animator.Play(animationName);
    }
}

void PlayAnimationByType(Animator& animator, int animationId, AnimationPlayType playType, float crossFadeTime)
{
    if (playType == AnimationPlayType::CrossFade) {
        animator.CrossFade(animationId, crossFadeTime);
    } else if (playType == AnimationPlayType::Regular) {
        animator.Play(animationId);
    }
}

float Duration(Animator& animator, std::string_view animationName, AnimationPlayType playType,
               float crossFadeTime)
{
    // The name serves twice: it finds the clip and selects the state, so the length describes what
    // plays only where the state is named after its clip.
    const AnimationClip* clip =
        StartClip(animator, ClipNamed(animator, animationName), animationName, playType, crossFadeTime);
    // The clip's full length is returned whatever the play type; crossFadeTime is neither added
    // nor subtracted.
    return clip ? clip->Length() : 0.0f;
}

float Duration(Animator& animator, int id, AnimationPlayType playType, float crossFadeTime)
{
    const AnimationClip* clip = StartClip(animator, ClipWithId(animator, id), id, playType, crossFadeTime);
    return clip ? clip->Length() : 0.0f;
}

std::optional<WaitForSeconds> YieldDuration(Animator& animator, int id, AnimationPlayType playType,
                                            float crossFadeTime)
{
    const AnimationClip* clip = StartClip(animator, ClipWithId(animator, id), id, playType, crossFadeTime);
    // An empty optional keeps a missing clip apart from one of zero length, which the 0 from
    // Duration cannot do.
    return clip ? std::optional<WaitForSeconds>(WaitForSeconds{clip->Length()}) : std::nullopt;
}

std::optional<WaitForSeconds> YieldDuration(Animator& animator, std::string_view animationName,
                                            AnimationPlayType playType, float crossFadeTime)
{
    const AnimationClip* clip =
        StartClip(animator, ClipNamed(animator, animationName), animationName, playType, crossFadeTime);
    return clip ? std::optional<WaitForSeconds>(WaitForSeconds{clip->Length()}) : std::nullopt;
}

} // namespace Kelvane::AnimatorExtensions
