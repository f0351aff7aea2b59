// Soak: the whole game for a long session in one process, as a player who never quits would have it. The
// bot plays level after level through the game's autoplay session on the headless host, pressing the end
// panel's button after every win or loss; every few levels a wall is dropped across the track ahead of the
// runner so that the bot loses and the retry plays the same level again. The real scene 0, level templates,
// stored settings and analytics file are used, in a scratch data directory.
//
// The warm-up lasts until every template has been played (a template and its level look are made the
// first time it is shown) and at least --warmup levels have ended. From then on it measures the resident
// set size and the heap in use at each level's end, and the count of live engine objects at each level's
// start (after its first frame, once its look has placed the scenery it keeps from the level before):
// memory at a template's last end against its first after the warm-up (the same point of the same
// level, so the level being played does not count as growth), and the live count, which must be the same
// every time a template starts. Exit status 1 when memory grew past the limit, objects leaked, an error
// line was logged or a level never ended.
//   splitrail_soak [--levels 1000] [--lose-every 4] [--warmup 20] [--limit-kb 1024]
#include "game/AutoplaySession.hpp"
#include "game/GameManager.hpp"
#include "game/Player.hpp"
#include "host/headless/HeadlessHost.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/scene/SceneManager.hpp"
#include "platform/storage/StoredSettings.hpp"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <unistd.h>

using namespace Engine;

namespace {

struct Options {
    int levels = 1000;
    int loseEvery = 4;
    int warmup = 20;
    long limitKb = 1024;
    /// Seconds of game clock a level may last before the run counts as stuck.
    float longestLevel = 180;
};

struct Memory {
    long rssKb = 0;
    long heapKb = 0;
};

Memory Measure()
{
    Memory memory;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            memory.rssKb = std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    const struct mallinfo2 heap = ::mallinfo2();
    memory.heapKb = static_cast<long>((heap.uordblks + heap.hblkhd) / 1024);
    return memory;
}

/// A scratch data directory, removed with its content at the end whichever way main returns.
class ScratchData {
public:
    ScratchData()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "splitrail-soak-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("splitrail_soak: no scratch data directory");
            std::exit(1);
        }
        path_ = pattern;
    }
    ~ScratchData()
    {
        StoredSettings::Close();
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchData(const ScratchData&) = delete;
    ScratchData& operator=(const ScratchData&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

/// A trigger wall tagged "Obstacle" across the track halfway along the runner's curve, placed in the level
/// as a designer would place a piece: no leg position passes it.
bool DropWallAhead(Scene& scene, const GameManager& manager)
{
    if (!manager.player || !manager.player->spline) {
        return false;
    }
    const Spline& spline = *manager.player->spline;
    Transform* level = spline.transform().Parent();
    if (!level) {
        return false;
    }
    Transform* pieces = level->Find("Pieces");
    const SplineSample at = spline.Sample(spline.Length() * 0.5f);
    GameObject& wall = scene.CreateGameObject("SoakWall");
    wall.SetTag("Obstacle");
    wall.transform().SetParent(pieces ? pieces : level);
    wall.transform().SetPositionAndRotation(at.location, at.rotation);
    auto& box = wall.AddComponent<BoxCollider>();
    box.SetIsTrigger(true);
    box.SetSize({40, 20, 0.6f});
    return true;
}

class Soak {
public:
    explicit Soak(const Options& options) : options_(options) {}

    int Run()
    {
        const ScratchData data;
        Application::SetPersistentDataPath(data.Path());
        StoredSettings::DeleteAll();
        Log::SetStderrEnabled(false);
        Log::AddSink([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::Error && ++errors_ <= 5) {
                std::fprintf(stderr, "error: %.*s\n", static_cast<int>(line.size()), line.data());
            }
        });

        Runtime runtime;
        HeadlessHost host;
        if (!SceneManager::LoadSceneList() || !SceneManager::LoadSceneNow(0)) {
            std::fprintf(stderr, "splitrail_soak: scene 0 does not load\n");
            return 1;
        }
        AutoplaySession::Settings settings;
        settings.retryAfterSeconds = 0.5f;
        settings.onLevelEnd = [this](const AutoplayOutcome& outcome) { LevelEnded(outcome); };
        AutoplaySession session(std::move(settings));

        session.Tick();
        host.Run(runtime, [&] {
            session.Tick();
            Watch(runtime.ActiveScene());
            return ended_ < options_.levels && !stuck_;
        });
        return Report();
    }

private:
    void LevelEnded(const AutoplayOutcome& outcome)
    {
        ++ended_;
        (outcome.result == AutoplayBot::Result::Won ? won_ : lost_) += 1;
        lostTemplate_ = outcome.result == AutoplayBot::Result::Lost ? outcome.templateName : "";
        if (!warm_ && ended_ >= options_.warmup && templates_ > 0 && seen_.size() >= templates_) {
            warm_ = Measure();
            warmLevels_ = ended_;
        } else if (warm_) {
            const Memory now = Measure();
            firstEnd_.try_emplace(outcome.templateName, now);
            lastEnd_[outcome.templateName] = now;
        }
        if (ended_ % 100 == 0) {
            const Memory now = Measure();
            std::printf("%5d levels: %4d won, %4d lost, rss %.1f MB, heap %.1f MB, %zu live objects\n",
                        ended_, won_, lost_, now.rssKb / 1024.0, now.heapKb / 1024.0,
                        ObjectSlots::LiveCount());
        }
    }

    /// After every frame: a new level (a new manager after the reload), the wall when due, a stuck level.
    void Watch(Scene& scene)
    {
        GameManager* manager = scene.FindFirstObjectByType<GameManager>();
        if (!manager) {
            return;
        }
        if (startedTemplate_) {
            // Counted once every template has been loaded: the first plays add them to the storage scene.
            if (warm_) {
                CountLiveAtStart(*startedTemplate_);
            }
            startedTemplate_.reset();
        }
        if (manager != current_.Get()) {
            current_ = manager;
            ++started_;
            levelFrames_ = 0;
            wallPending_ = options_.loseEvery > 0 && started_ % options_.loseEvery == 0;
            const GameObject* built = manager->BuiltTemplate();
            const std::string name =
                built ? SceneManager::TemplateNameOf(*built).value_or(built->Name()) : "(none)";
            templates_ = manager->levels.size();
            seen_.insert(name);
            if (!lostTemplate_.empty()) {
                (name == lostTemplate_ ? retried_ : wrongRetries_) += 1;
            }
            startedTemplate_ = name;
        }
        // After the count: the wall is no part of the level.
        if (wallPending_ && !startedTemplate_ && DropWallAhead(scene, *manager)) {
            wallPending_ = false;
        }
        if (++levelFrames_ > static_cast<long>(options_.longestLevel * 60)) {
            std::fprintf(stderr, "level start %d has not ended after %.0f s\n", started_,
                         options_.longestLevel);
            stuck_ = true;
        }
    }

    void CountLiveAtStart(const std::string& name)
    {
        const std::size_t live = ObjectSlots::LiveCount();
        const auto [first, inserted] = liveAtStart_.try_emplace(name, live);
        if (!inserted && first->second != live) {
            ++leakedStarts_;
            std::fprintf(stderr, "level start %d (%s): %zu live objects, %zu the first time\n", started_,
                         name.c_str(), live, first->second);
        }
    }

    int Report() const
    {
        const Memory end = Measure();
        long rssGrowth = 0;
        long heapGrowth = 0;
        for (const auto& [name, first] : firstEnd_) {
            rssGrowth = std::max(rssGrowth, lastEnd_.at(name).rssKb - first.rssKb);
            heapGrowth = std::max(heapGrowth, lastEnd_.at(name).heapKb - first.heapKb);
        }
        std::printf("soak: %d levels in one process: %d won, %d lost, %d retries of a lost level (%d of "
                    "another), %d error lines\n",
                    ended_, won_, lost_, retried_, wrongRetries_, errors_);
        if (!warm_) {
            std::printf("the warm-up never ended: %zu of %zu templates played in %d levels\n", seen_.size(),
                        templates_, ended_);
            return 1;
        }
        std::printf(
            "rss: %.2f MB after the warm-up (%d levels, all %zu templates played), %.2f MB at the end; "
            "a template's last end against its first: at most %+ld kB (limit %ld kB)\n",
            warm_->rssKb / 1024.0, warmLevels_, templates_, end.rssKb / 1024.0, rssGrowth, options_.limitKb);
        std::printf(
            "heap in use: %.2f MB after the warm-up, %.2f MB at the end; a template's last end against "
            "its first: at most %+ld kB\n",
            warm_->heapKb / 1024.0, end.heapKb / 1024.0, heapGrowth);
        std::printf(
            "live objects: %zu now; at the start of a level the same for every replay of its template: "
            "%s\n",
            ObjectSlots::LiveCount(), leakedStarts_ == 0 ? "yes" : "NO");
        for (const auto& [name, live] : liveAtStart_) {
            std::printf("  %-16s %zu\n", name.c_str(), live);
        }
        const bool ok = !stuck_ && ended_ == options_.levels && errors_ == 0 && leakedStarts_ == 0 &&
                        rssGrowth <= options_.limitKb && heapGrowth <= options_.limitKb &&
                        wrongRetries_ == 0 && (options_.loseEvery == 0 || lost_ > 0);
        return ok ? 0 : 1;
    }

    Options options_;
    /// Memory when the warm-up ended, and at the first and the last end of each template after it.
    std::optional<Memory> warm_;
    int warmLevels_ = 0;
    std::map<std::string, Memory> firstEnd_;
    std::map<std::string, Memory> lastEnd_;
    /// The templates started so far, and how many the game has.
    std::set<std::string> seen_;
    std::size_t templates_ = 0;
    Ref<GameManager> current_;
    std::map<std::string, std::size_t> liveAtStart_;
    /// The template just loaded, whose live count is taken after the level's first frame.
    std::optional<std::string> startedTemplate_;
    /// The template of the level that just ended in a loss, which the retry must play again.
    std::string lostTemplate_;
    int retried_ = 0;
    int wrongRetries_ = 0;
    int started_ = 0;
    int ended_ = 0;
    int won_ = 0;
    int lost_ = 0;
    int errors_ = 0;
    int leakedStarts_ = 0;
    long levelFrames_ = 0;
    bool wallPending_ = false;
    bool stuck_ = false;
};

} // namespace

int main(int argc, char** argv)
{
    Options options;
    CLI::App app("Plays many levels in one process and reports memory growth and live objects");
    app.add_option("--levels", options.levels, "Levels to play to their end")->check(CLI::PositiveNumber);
    app.add_option("--lose-every", options.loseEvery, "Every Nth level the bot is made to lose (0: never)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--warmup", options.warmup, "Levels played at least before memory is first measured")
        ->check(CLI::PositiveNumber);
    app.add_option("--limit-kb", options.limitKb, "Largest growth of memory after the warm-up, in kB");
    CLI11_PARSE(app, argc, argv);
    if (options.warmup >= options.levels) {
        std::fprintf(stderr, "splitrail_soak: --warmup must be below --levels\n");
        return 2;
    }
    return Soak(options).Run();
}
