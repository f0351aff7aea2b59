#include "app/AllLevels.hpp"

#include "app/PlayLevel.hpp"
#include "game/GameManager.hpp"
#include "game/LevelProgress.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/storage/StoredSettings.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <optional>
#include <system_error>
#include <unistd.h>
#include <utility>

using namespace Engine;

namespace {

/// A directory of its own under the system's temporary directory; nothing, with a line on stderr, when
/// there is no usable temporary directory to make it in.
std::optional<std::filesystem::path> MakeScratchDirectory()
{
    std::error_code error;
    const auto base = std::filesystem::temp_directory_path(error);
    if (!error) {
        auto path = base / fmt::format("splitrail-levels-{}", ::getpid());
        std::filesystem::create_directories(path, error);
        if (!error) {
            return path;
        }
    }
    std::fprintf(
        stderr, "splitrail: no usable temporary directory for a clean start (%s): give one with --data-dir\n",
        error.message().c_str());
    return std::nullopt;
}

/// Removes a directory with its contents when it goes, whichever way the run ends.
class RemovedAtEnd {
public:
    explicit RemovedAtEnd(std::filesystem::path path) : path_(std::move(path)) {}
    RemovedAtEnd(const RemovedAtEnd&) = delete;
    RemovedAtEnd& operator=(const RemovedAtEnd&) = delete;
    ~RemovedAtEnd()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

private:
    std::filesystem::path path_;
};

/// Stored settings stay open on the directory until closed: close them before the directory goes.
struct SettingsClosed {
    ~SettingsClosed() { StoredSettings::Close(); }
};

} // namespace

int PlayAllLevels(const std::filesystem::path& dataDir, int frameLimit)
{
    std::filesystem::path data = dataDir;
    std::optional<RemovedAtEnd> scratch;
    if (data.empty()) {
        const std::optional<std::filesystem::path> made = MakeScratchDirectory();
        if (!made) {
            return 1;
        }
        data = *made;
        scratch.emplace(data);
    }
    // Every template once, from a clean data directory, so the progress walks the whole list.
    const SettingsClosed closeBeforeRemoving;
    Application::SetPersistentDataPath(data);
    // Without a store the progress never moves, and the table would show the first level over and over.
    if (!StoredSettings::Open(Application::PersistentDataPath() / StoredSettings::FileName)) {
        std::fprintf(stderr,
                     "splitrail: the data directory '%s' cannot keep the level progress: nothing to play\n",
                     data.c_str());
        return 1;
    }
    StoredSettings::DeleteAll();

    // The table is the report: information lines stay off the terminal, warnings and errors still show.
    Log::SetStderrEnabled(false);
    Log::AddSink([](LogLevel level, std::string_view line) {
        if (level != LogLevel::Info) {
            std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        }
    });

    Runtime runtime;
    HeadlessHost host;
    if (!LoadSceneList() || !LoadFirstScene()) {
        return 1;
    }
    const int count = static_cast<int>(GameManager::Instance().levels.size());
    if (count == 0) {
        std::fprintf(stderr, "splitrail: scene 0 has no level templates: nothing to play\n");
        return 1;
    }
    std::printf("%-6s %-18s %-8s %8s %7s %9s\n", "level", "template", "result", "seconds", "passed",
                "rejected");
    int failures = 0;
    for (int i = 0; i < count; ++i) {
        const std::optional<AutoplayOutcome> o = PlayOneLevel(host, runtime, true, frameLimit);
        if (!o) {
            return 1;
        }
        std::printf("%-6lld %-18s %-8s %8.1f %7d %9d\n", static_cast<long long>(o->level),
                    o->templateName.c_str(), ToString(o->result).c_str(), o->seconds, o->passed, o->rejected);
        if (o->result != AutoplayBot::Result::Won) {
            ++failures;
            // A loss keeps the progress: move it on by hand so the table still covers every template.
            LevelProgress::Stored().Advanced().Store();
        }
    }
    return failures == 0 ? 0 : 1;
}
