// The splitrail page: the game in a browser, with the executable's scene files, library and game code on
// the web host. `?autoplay` lets the bot play level after level, as the window's --autoplay does, in
// frames of one 60th of a second like a headless run, so each level's result line (on the console and in
// the page) reads as the headless executable prints it. The page's script has mounted the lasting data
// folder and loaded the game's data before main runs; everything main makes lives as long as the page.
#include "game/AutoplaySession.hpp"
#include "game/GameManager.hpp"
#include "host/gl/DisplayError.hpp"
#include "host/web/WebAnalytics.hpp"
#include "host/web/WebHaptics.hpp"
#include "host/web/WebHost.hpp"
#include "host/web/WebPage.hpp"
#include "host/web/WebSound.hpp"
#include "host/web/WebStorage.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Ref.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/services/Haptics.hpp"
#include "platform/services/Sound.hpp"
#include "platform/storage/DurableWrites.hpp"
#include "platform/storage/Resources.hpp"

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

using namespace Engine;

namespace {

struct Page {
    explicit Page(WebHost::Settings settings) : host(std::move(settings)) {}

    /// Shows the level the scene's manager built, when it is another than shown.
    void ShowLevel()
    {
        if (!manager) {
            manager = runtime.ActiveScene().FindFirstObjectByType<GameManager>();
        }
        const std::int64_t level = manager ? manager->BuiltProgress().LevelNumber() : 0;
        if (level != shownLevel) {
            shownLevel = level;
            WebPage::ShowLevel(level);
        }
    }

    Runtime runtime;
    WebHost host;
    std::optional<AutoplaySession> session;
    std::unique_ptr<WebAnalytics> analytics;
    Ref<GameManager> manager;
    std::int64_t shownLevel = 0;
};

int Start()
{
    Resources::SetAssetsDirectory("/assets");
    Application::SetPersistentDataPath(WebStorage::DataDirectory);
    DurableWrites::SetListener(std::make_shared<WebStorage>());
    Haptics::SetBackend(std::make_shared<WebHaptics>());
    Sound::SetBackend(std::make_shared<WebSound>("/assets/sounds"));

    const bool autoplay = WebPage::HasQueryParameter("autoplay");
    WebHost::Settings settings;
    if (autoplay) {
        settings.fixedFrameSeconds = 1.0f / 60.0f;
    }
    static Page* page = nullptr;
    try {
        page = new Page(std::move(settings));
    } catch (const DisplayError& error) {
        WebPage::ShowFailure(std::string("This browser cannot show the game: ") + error.what());
        return 1;
    }
    WebPage::Mark("splitrail:host");
    if (!SceneManager::LoadSceneList() || !SceneManager::LoadSceneNow(0)) {
        WebPage::ShowFailure("The game's data does not load: nothing to play");
        return 1;
    }
    WebPage::Mark("splitrail:scene");
    if (autoplay) {
        AutoplaySession::Settings play;
        play.retryAfterSeconds = 2.0f;
        play.onLevelEnd = [](const AutoplayOutcome& outcome) { WebPage::ShowResult(Describe(outcome)); };
        page->session.emplace(std::move(play));
        page->session->Tick();
    }
    page->ShowLevel();
    page->analytics = WebAnalytics::Start();
    page->host.Run(page->runtime, [] {
        if (page->session) {
            page->session->Tick();
        }
        if (page->analytics) {
            page->analytics->Frame();
        }
        page->ShowLevel();
        return true;
    });
    return 0;
}

} // namespace

int main()
{
    WebPage::SendLogToConsole();
    // A step that throws outside the frame loop's containment ends the start, as one line.
    try {
        return Start();
    } catch (const std::exception& error) {
        WebPage::ShowFailure(std::string("splitrail: ") + error.what());
    }
    return 1;
}
