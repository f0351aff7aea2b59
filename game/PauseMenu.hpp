// PauseMenu: pausing and the settings. Pause() (the pause button, the back key, the window or the page's
// tab losing the player's attention) stops game time and shows `panel`; Resume() gives the time scale
// back as it was. On the panel the sound, music and vibration switches change GameSettings, stored at
// once, and their labels say their state ("Sound: on"). The back key pauses a running level; on the pause
// screen, or once the level has ended, it is left to the host (the desktop game quits). Nothing pauses
// once the level has ended.
#pragma once

#include "game/GameManager.hpp"
#include "game/GameSettings.hpp"
#include "platform/core/Behaviour.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Ref.hpp"
#include "platform/ui/Text.hpp"

class PauseMenu : public Engine::Behaviour {
public:
    Engine::Ref<Engine::GameObject> panel;
    Engine::Ref<Engine::GameObject> pauseButton;
    Engine::Ref<Engine::Text> soundLabel;
    Engine::Ref<Engine::Text> musicLabel;
    Engine::Ref<Engine::Text> vibrationLabel;

    template <class V> void Reflect(V& v)
    {
        v("panel", panel);
        v("pauseButton", pauseButton);
        v("soundLabel", soundLabel);
        v("musicLabel", musicLabel);
        v("vibrationLabel", vibrationLabel);
        v.Method("Pause", &PauseMenu::Pause);
        v.Method("Resume", &PauseMenu::Resume);
        v.Method("ToggleSound", &PauseMenu::ToggleSound);
        v.Method("ToggleMusic", &PauseMenu::ToggleMusic);
        v.Method("ToggleVibration", &PauseMenu::ToggleVibration);
        v.Transient("manager", manager_);
        v.Transient("paused", paused_);
        v.Transient("soundOn", settings_.sound);
        v.Transient("musicOn", settings_.music);
        v.Transient("vibrationOn", settings_.vibration);
        v.Transient("timeScale", timeScale_);
        v.Transient("focusLosses", focusLosses_);
    }

    void Pause();
    void Resume();
    void ToggleSound();
    void ToggleMusic();
    void ToggleVibration();
    bool Paused() const { return paused_; }
    /// The back key: true when taken (a running level paused).
    bool Back();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool Ended() const;
    void ShowSettings();

    Engine::Ref<GameManager> manager_;
    GameSettings settings_;
    float timeScale_ = 1;
    int focusLosses_ = 0;
    bool paused_ = false;
};
