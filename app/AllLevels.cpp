#include "app/AllLevels.hpp"

#include "app/CleanDataDirectory.hpp"
#include "app/PlayLevel.hpp"
#include "game/GameManager.hpp"
#include "game/LevelProgress.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Log.hpp"

#include <cstdio>
#include <memory>
#include <optional>

using namespace Engine;

int PlayAllLevels(const std::filesystem::path& dataDir, int frameLimit)
{
    // Every template once, from a clean data directory, so the progress walks the whole list.
    const std::unique_ptr<CleanDataDirectory> clean = CleanDataDirectory::Open(dataDir);
    if (!clean) {
        return 1;
    }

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
