/*
 * Sends each log line to stderr and then to the registered sinks, all under one lock on a single
 * shared state. The level helpers go through Write, while AddSink and RemoveSink edit the list it
 * copies. LogCapture is built on the same calls: it mutes stderr, gathers lines through its own
 * sink and undoes both when destroyed.
 */
#include "platform/core/Log.hpp"

#include <cstdio>
#include <mutex>

namespace Engine {
namespace {

// Saver worker threads may log, so the sink list is guarded; lines are rare enough for a mutex.
struct LogState {
    // Recursive because sinks run with the lock held: one that logs or removes itself locks again
    // on the same thread.
    std::recursive_mutex mutex;
    std::vector<std::pair<int, LogSink>> sinks;
    int nextId = 1;
    bool stderrEnabled = true;
};

LogState& State()
{
    static LogState state;
    return state;
}

const char* Prefix(LogLevel level)
{
    switch (level) {
    case LogLevel::Info:
        return "";
    case LogLevel::Warning:
        return "warning: ";
    case LogLevel::Error:
        return "error: ";
    }
    return "";
}

} // namespace

namespace Log {

void Write(LogLevel level, std::string_view line)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    if (state.stderrEnabled) {
        // The view need not end in a null character, so its length is passed as the precision.
        std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(line.size()), line.data());
    }
    // A sink may remove itself while being called: walk a copy.
    auto sinks = state.sinks;
    // Changes a sink makes to the list take effect from the next Write; this pass still calls
    // every sink in the copy.
    for (auto& [id, sink] : sinks) {
        sink(level, line);
    }
}

void Info(std::string_view line)
{
    Write(LogLevel::Info, line);
}
void Warning(std::string_view line)
{
    Write(LogLevel::Warning, line);
}
void Error(std::string_view line)
{
    Write(LogLevel::Error, line);
}

int AddSink(LogSink sink)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    int id = state.nextId++;
    state.sinks.emplace_back(id, std::move(sink));
    return id;
}

void RemoveSink(int id)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    std::erase_if(state.sinks, [id](const auto& entry) { return entry.first == id; });
}

void SetStderrEnabled(bool enabled)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.stderrEnabled = enabled;
}

} // namespace Log

LogCapture::LogCapture()
{
    {
        auto& state = State();
        std::lock_guard lock(state.mutex);
        // Keeping the earlier setting lets captures nest: the inner one saves false and restores
        // false, then the outer one restores true.
        hadStderr_ = state.stderrEnabled;
        state.stderrEnabled = false;
    }
    sink_ = Log::AddSink([this](LogLevel level, std::string_view text) {
        lines_.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture()
{
    // Waits for a Write on another thread to finish, so no sink call from there reaches lines_
    // after this returns.
    Log::RemoveSink(sink_);
    Log::SetStderrEnabled(hadStderr_);
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const
{
    std::vector<std::string> out;
    for (const auto& line : lines_) {
        if (line.level == level) {
            out.push_back(line.text);
        }
    }
    return out;
}

std::vector<std::string> LogCapture::Texts() const
{
    std::vector<std::string> out;
    for (const auto& line : lines_) {
        out.push_back(line.text);
    }
    return out;
}

} // namespace Engine
