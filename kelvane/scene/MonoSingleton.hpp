/// @file
/// MonoSingleton<T>: the base of scene singletons, components the game keeps one of per scene and reaches
/// through T::Instance() without holding a reference. The cache is a weak handle that owns nothing: after a
/// scene load it is missing, and the next read binds to the new scene's component (or creates one).
#pragma once

#include "platform/core/GameObject.hpp"
#include "platform/core/Ref.hpp"
#include "platform/loop/Runtime.hpp"

namespace Kelvane {

/// The base of a component kept once per scene and reached through T::Instance().
template <class T> class MonoSingleton : public Engine::Behaviour {
public:
    /// The scene's singleton: the cached one while live, else the first active one in the scene, else a
    /// new one on a new object named "T" (its creation step runs before this returns).
    static T& Instance()
    {
        if (instance) {
            return *instance;
        }
        instance = Engine::Runtime::Current().ActiveScene().template FindFirstObjectByType<T>();
        if (!instance) {
            instance = &Engine::GameObject::Create("T").template AddComponent<T>();
        }
        return *instance;
    }

private:
    /// One cache per closed type: MonoSingleton<GameManager> and MonoSingleton<InputPanel> never share.
    static inline Engine::Ref<T> instance;
};

} // namespace Kelvane
