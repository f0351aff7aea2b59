/*
 * Builds a report from the game's arguments and hands it to the backend chosen at that moment: an
 * installed one first, else the file. Both candidates live in one state object created on first
 * use, and its mutex covers choosing and swapping but not the sending itself.
 */
#include "platform/services/PublisherAnalytics.hpp"

#include "platform/core/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/services/AnalyticsFile.hpp"

#include <exception>
#include <mutex>
#include <string>

namespace Engine {
namespace {

struct AnalyticsState {
    std::mutex mutex;
    std::shared_ptr<AnalyticsBackend> installed;
    std::shared_ptr<AnalyticsFile> file;
};

AnalyticsState& State()
{
    static AnalyticsState state;
    return state;
}

/// The installed backend, or the file in today's data directory (reopened when that directory moved).
std::shared_ptr<AnalyticsBackend> Current()
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    if (state.installed) {
        return state.installed;
    }
    const std::filesystem::path path = Application::PersistentDataPath() / AnalyticsFile::FileName;
    // The file object is reused while its path is unchanged, since constructing one opens and
    // repairs the file again.
    if (!state.file || state.file->Path() != path) {
        state.file = std::make_shared<AnalyticsFile>(path);
    }
    return state.file;
}

} // namespace

void PublisherAnalytics::GameStarted(std::string_view level)
{
    Send(AnalyticsReport::Started(std::string(level)));
}

void PublisherAnalytics::GameFinished(bool levelComplete, float score, std::string_view level,
                                      const AnalyticsProperties& properties)
{
    Send(AnalyticsReport::Finished(levelComplete, score, std::string(level), properties));
}

void PublisherAnalytics::Send(const AnalyticsReport& report)
{
    try {
        // Choosing the backend sits inside the try too, so an exception while making the file is
        // also logged.
        Current()->Send(report);
    } catch (const std::exception& error) {
        Log::Error(std::string("Analytics: the report failed: ") + error.what());
    }
}

std::shared_ptr<AnalyticsBackend> PublisherAnalytics::SetBackend(std::shared_ptr<AnalyticsBackend> backend)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    // After the swap the parameter holds the old backend; returning it keeps its destructor from
    // running under the lock.
    state.installed.swap(backend);
    return backend;
}

} // namespace Engine
