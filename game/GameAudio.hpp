// GameAudio: the sound between the moments: the music loop (started once, it plays on across scene
// loads), the rail-slide loop whose volume follows the runner's sliding (both feet off the rails, a pause
// or the end of the level silence it) and a whoosh for a quick drag. Volumes are shares of the effects'
// and the music's own (GameSettings).
#pragma once

#include "game/GameManager.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/Ref.hpp"
#include "platform/math/Vector2.hpp"

class GameAudio : public Engine::Behaviour {
public:
    float musicVolume = 0.45f;
    float slideVolume = 0.5f;
    /// Scaled drag units in one frame that make a whoosh.
    float whooshDrag = 45;
    /// Seconds from one whoosh to the next at least.
    float whooshGap = 0.3f;

    template <class V> void Reflect(V& v)
    {
        v("musicVolume", musicVolume);
        v("slideVolume", slideVolume);
        v("whooshDrag", whooshDrag);
        v("whooshGap", whooshGap);
        v.Transient("manager", manager_);
        v.Transient("slide", slide_);
        v.Transient("sentSlide", sentSlide_);
        v.Transient("dragThisFrame", dragThisFrame_);
        v.Transient("sinceWhoosh", sinceWhoosh_);
        v.Transient("whooshes", whooshes_);
    }

    /// The slide loop's volume now.
    float SlideVolume() const { return slide_; }
    int Whooshes() const { return whooshes_; }

protected:
    void Start() override;
    void Update() override;

private:
    void OnDrag(Engine::Vector2 delta);

    Engine::Ref<GameManager> manager_;
    float slide_ = 0;
    float sentSlide_ = -1;
    float dragThisFrame_ = 0;
    float sinceWhoosh_ = 1e9f;
    int whooshes_ = 0;
};
