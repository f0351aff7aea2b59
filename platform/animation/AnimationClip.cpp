/*
 * Builds key-framed clips in the AssetStore and samples their keys. AddCurve sorts a curve's keys
 * before storing it, and Evaluate relies on that order when it searches for the two keys around a
 * time.
 */
#include "platform/animation/AnimationClip.hpp"

#include "platform/animation/Animator.hpp"
#include "platform/render/AssetStore.hpp"

#include <algorithm>
#include <memory>

namespace Engine {
namespace {

// The sort is stable, so keys with equal times keep the order they were given in: two keys at one
// time between the ends make a jump, and the later one holds from that time on.
void SortKeys(std::vector<Vector3Key>& keys)
{
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Vector3Key& a, const Vector3Key& b) { return a.time < b.time; });
}

} // namespace

AnimationClip::AnimationClip(std::string name, float length, bool loop)
    : length_(std::max(length, 0.0f)), loop_(loop)
{
    SetName(std::move(name));
}

AnimationClip& AnimationClip::Create(std::string name, float length, bool loop)
{
    return AssetStore::Current().Keep(
        std::unique_ptr<AnimationClip>(new AnimationClip(std::move(name), length, loop)));
}

int AnimationClip::NameHash() const
{
    return Animator::StringToHash(Name());
}

void AnimationClip::AddCurve(TransformCurve curve)
{
    SortKeys(curve.localPosition);
    SortKeys(curve.localEulerAngles);
    curves_.push_back(std::move(curve));
}

bool AnimationClip::Evaluate(std::span<const Vector3Key> keys, float time, Vector3& value)
{
    if (keys.empty()) {
        return false;
    }
    if (time <= keys.front().time) {
        value = keys.front().value;
        return true;
    }
    if (time >= keys.back().time) {
        value = keys.back().value;
        return true;
    }
    // Here the time lies strictly between the first and last key, so both neighbours exist. Values
    // 10 at 0 s and 20 at 2 s, read at 0.5 s, give a share of 0.25 and 12.5.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Vector3Key& key) { return t < key.time; });
    const Vector3Key& after = *next;
    const Vector3Key& before = *(next - 1);
    const float span = after.time - before.time;
    value = span > 0.0f ? Vector3::LerpUnclamped(before.value, after.value, (time - before.time) / span)
                        : after.value;
    return true;
}

} // namespace Engine
