/// @class Engine::AnimationClip
/// AnimationClip: key-framed motion of transforms below an animated object, as data: per child path, keys
/// of the local position and of the local Euler angles (degrees), blended linearly between keys and held
/// before the first and after the last. Times are seconds from the clip's start; the clip lasts `Length()`
/// seconds at normal speed. Clips are engine objects kept in the runtime's AssetStore.
#pragma once

#include "platform/core/Object.hpp"
#include "platform/math/Vector3.hpp"

#include <span>
#include <string>
#include <vector>

namespace Engine {

/// One key of a curve: a time in seconds and the value there.
struct Vector3Key {
    /// Seconds from the clip's start.
    float time = 0;
    /// The value at that time.
    Vector3 value;

    /// The fields the clip file sets.
    template <class V> void Reflect(V& v)
    {
        v("time", time);
        v("value", value);
    }
};

/// The keys of one transform: `path` below the animated object ("Legs/Left"; empty for the object itself).
struct TransformCurve {
    /// The child the curve moves, as a path of names below the animated object ("" for the object itself).
    std::string path;
    /// Keys of the local position, in time order.
    std::vector<Vector3Key> localPosition;
    /// Keys of the local Euler angles in degrees, in time order.
    std::vector<Vector3Key> localEulerAngles;

    /// The fields the clip file sets.
    template <class V> void Reflect(V& v)
    {
        v("path", path);
        v("localPosition", localPosition);
        v("localEulerAngles", localEulerAngles);
    }
};

class AnimationClip final : public Object {
public:
    /// A clip of `length` seconds (negative counts as 0), kept in the AssetStore.
    static AnimationClip& Create(std::string name, float length, bool loop = false);

    /// Length in seconds: the last key's time.
    float Length() const { return length_; }
    /// A looping clip starts again at its end; another one holds its last pose.
    bool IsLooping() const { return loop_; }
    /// Animator::StringToHash of the name, the id a state named after the clip has.
    int NameHash() const;

    /// Adds the keys of one transform, sorting them by time.
    void AddCurve(TransformCurve curve);
    /// Every curve of the clip.
    std::span<const TransformCurve> Curves() const { return curves_; }

    /// The keys' value at `time` seconds; false when there are no keys.
    static bool Evaluate(std::span<const Vector3Key> keys, float time, Vector3& value);

private:
    AnimationClip(std::string name, float length, bool loop);

    float length_;
    bool loop_;
    std::vector<TransformCurve> curves_;
};

} // namespace Engine
