/// @class Engine::Haptics
/// Haptics: the haptic feedback taps game code asks for (a light and a medium impact), as one static
/// service. A host that can vibrate installs a backend (desktop: controller rumble); without one, as in
/// headless runs, taps go nowhere. A backend that fails is reported on the log and never stops the game.
/// Safe to call from any thread.
#pragma once

#include <memory>

namespace Engine {

/// The strength of a haptic tap.
enum class HapticImpact { Light, Medium };

/// What a host implements to play taps.
class HapticsBackend {
public:
    virtual ~HapticsBackend() = default;
    /// Plays one tap.
    virtual void Play(HapticImpact impact) = 0;
};

class Haptics {
public:
    /// One short, weak tap.
    static void LightImpact() { Play(HapticImpact::Light); }
    /// One short tap, longer and stronger than the light one.
    static void MediumImpact() { Play(HapticImpact::Medium); }
    /// Plays one tap on the installed backend.
    static void Play(HapticImpact impact);

    /// Installs the backend (nullptr: none); returns the one it replaces.
    static std::shared_ptr<HapticsBackend> SetBackend(std::shared_ptr<HapticsBackend> backend);
    /// The installed backend.
    static std::shared_ptr<HapticsBackend> Backend();
};

} // namespace Engine
