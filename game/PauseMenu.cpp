/*
 * Keeps the pause state, the time scale to give back and a working copy of the settings. Awake
 * applies the stored settings and takes the back key, then Start finds the GameManager and fills
 * the labels. The back key and the focus losses polled in Update both go through Pause(), whose
 * guard decides whether anything happens.
 */
#include "game/PauseMenu.hpp"

#include "kelvane/extensions/TransformExtensions.hpp"
#include "platform/core/AppEvents.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/loop/Time.hpp"
#include "platform/scene/ComponentRegistry.hpp"

using namespace Engine;

SPLITRAIL_COMPONENT(PauseMenu)

namespace {

const char* State(bool on)
{
    return on ? "on" : "off";
}

} // namespace

void PauseMenu::Awake()
{
    settings_ = GameSettings::Stored();
    settings_.Apply();
    // The handler is not removed in OnDestroy, so it holds a Ref and tests it instead of capturing
    // `this`.
    Ref<PauseMenu> self(*this);
    AppEvents::SetBackHandler([self] { return self && self->Back(); });
}

void PauseMenu::Start()
{
    manager_ = Runtime::Current().ActiveScene().FindFirstObjectByType<GameManager>();
    // Starting from the current count keeps earlier focus losses from pausing the new level.
    focusLosses_ = AppEvents::FocusLosses();
    ShowSettings();
}

void PauseMenu::OnDestroy()
{
    // The time scale is global: left at 0, it would freeze whatever runs after this object.
    if (paused_) {
        Time::SetTimeScale(timeScale_);
    }
}

bool PauseMenu::Ended() const
{
    const auto shown = [](const Ref<GameObject>& shownPanel) {
        return shownPanel && shownPanel->ActiveSelf();
    };
    return manager_ && (shown(manager_->wonPanel) || shown(manager_->lostPanel));
}

void PauseMenu::Update()
{
    if (pauseButton) {
        pauseButton->SetActive(!paused_ && !Ended());
    }
    if (AppEvents::FocusLosses() != focusLosses_) {
        // Taken over even when Pause() refuses, so a loss while paused does not pause again after
        // Resume().
        focusLosses_ = AppEvents::FocusLosses();
        Pause();
    }
}

void PauseMenu::Pause()
{
    // A second pause would save the 0 set below as the scale to restore, and Resume() would leave
    // the game stopped.
    if (paused_ || Ended()) {
        return;
    }
    paused_ = true;
    timeScale_ = Time::TimeScale();
    Time::SetTimeScale(0);
    ShowSettings();
    Kelvane::TransformExtensions::Show(panel);
}

void PauseMenu::Resume()
{
    if (!paused_) {
        return;
    }
    paused_ = false;
    Time::SetTimeScale(timeScale_);
    Kelvane::TransformExtensions::Hide(panel);
}

bool PauseMenu::Back()
{
    if (paused_ || Ended()) {
        return false;
    }
    Pause();
    return true;
}

void PauseMenu::ToggleSound()
{
    settings_.sound = !settings_.sound;
    settings_.Store();
    settings_.Apply();
    ShowSettings();
}

void PauseMenu::ToggleMusic()
{
    settings_.music = !settings_.music;
    settings_.Store();
    settings_.Apply();
    ShowSettings();
}

void PauseMenu::ToggleVibration()
{
    settings_.vibration = !settings_.vibration;
    settings_.Store();
    settings_.Apply();
    ShowSettings();
}

void PauseMenu::ShowSettings()
{
    if (soundLabel) {
        soundLabel->text = std::string("Sound: ") + State(settings_.sound);
    }
    if (musicLabel) {
        musicLabel->text = std::string("Music: ") + State(settings_.music);
    }
    if (vibrationLabel) {
        vibrationLabel->text = std::string("Vibration: ") + State(settings_.vibration);
    }
}
