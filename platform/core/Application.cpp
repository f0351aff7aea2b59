#include "platform/core/Application.hpp"

#include "platform/core/Log.hpp"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <pwd.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace Engine {
namespace {

// Savers may be built on worker threads, so the data directory is guarded.
struct DataPathState {
    std::mutex mutex;
    std::string name;
    // Empty means that no directory was set, so the default applies.
    std::filesystem::path chosen;
    std::filesystem::path resolved;
    bool created = false;
};

DataPathState& DataPath()
{
    static DataPathState state;
    return state;
}

std::atomic<bool>& EditorFlag()
{
    static std::atomic<bool> editor{false};
    return editor;
}

std::atomic<bool>& DrawnFlag()
{
    static std::atomic<bool> drawn{true};
    return drawn;
}

std::atomic<int>& FrameRate()
{
    static std::atomic<int> framesPerSecond{-1};
    return framesPerSecond;
}

// Only an absolute HOME is used; otherwise the user database is asked, and the temporary directory
// is the last resort.
std::filesystem::path HomeDirectory()
{
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
        return home;
    }
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr) {
        // pw_dir points into buffer, so it is copied into the returned path before buffer is
        // freed.
        return found->pw_dir;
    }
    return std::filesystem::temp_directory_path();
}

// A library user's program writes under its own name, never another program's, unless it says so.
std::string ExecutableName()
{
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error && !executable.filename().empty()) {
        return executable.filename().string();
    }
    return "application";
}

// The XDG rule: a relative or empty XDG_DATA_HOME is ignored.
std::filesystem::path DefaultDataPath(const std::string& name)
{
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        return std::filesystem::path(xdg) / name;
    }
    return HomeDirectory() / ".local" / "share" / name;
}

const std::string& NameLocked(DataPathState& state)
{
    if (state.name.empty()) {
        state.name = ExecutableName();
    }
    return state.name;
}

} // namespace

std::string Application::Name()
{
    auto& state = DataPath();
    std::lock_guard lock(state.mutex);
    return NameLocked(state);
}

void Application::SetName(std::string name)
{
    auto& state = DataPath();
    std::lock_guard lock(state.mutex);
    // A name is one path component: anything else would put the data somewhere unexpected.
    const std::string component = std::filesystem::path(name).filename().string();
    if (component.empty() || component == "." || component == ".." || component != name) {
        Log::Error("Application name \"" + name + "\" refused: it must be a plain file name");
        return;
    }
    state.name = std::move(name);
    if (state.chosen.empty()) {
        state.resolved.clear();
        state.created = false;
    }
}

int Application::TargetFrameRate()
{
    return FrameRate().load();
}
void Application::SetTargetFrameRate(int framesPerSecond)
{
    FrameRate().store(framesPerSecond);
}

std::filesystem::path Application::PersistentDataPath()
{
    auto& state = DataPath();
    std::lock_guard lock(state.mutex);
    if (state.resolved.empty()) {
        state.resolved = state.chosen.empty() ? DefaultDataPath(NameLocked(state)) : state.chosen;
    }
    if (!state.created) {
        // Tried once per directory: a failure is reported once and the callers' own file errors follow.
        state.created = true;
        std::error_code error;
        std::filesystem::create_directories(state.resolved, error);
        if (error) {
            Log::Error("Could not create the persistent data directory " + state.resolved.string() + ": " +
                       error.message());
        }
    }
    return state.resolved;
}

void Application::SetPersistentDataPath(std::filesystem::path directory)
{
    auto& state = DataPath();
    std::lock_guard lock(state.mutex);
    // Made absolute now so that a later change of working directory does not move the data.
    std::error_code error;
    // An empty path skips absolute() and stays empty, which brings the default back. If absolute()
    // fails, the path is kept as given.
    auto absolute = directory.empty() ? directory : std::filesystem::absolute(directory, error);
    state.chosen = error ? std::move(directory) : std::move(absolute);
    // Makes the next PersistentDataPath call resolve and create again, even for the same
    // directory.
    state.resolved.clear();
    state.created = false;
}

bool Application::IsEditor()
{
    return EditorFlag().load();
}
void Application::SetEditor(bool editor)
{
    EditorFlag().store(editor);
}

bool Application::DrawsFrames()
{
    return DrawnFlag().load(std::memory_order_relaxed);
}
void Application::SetDrawsFrames(bool drawn)
{
    DrawnFlag().store(drawn);
}

} // namespace Engine
