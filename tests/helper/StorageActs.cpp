// Acts for the stored-settings tests that need a real process: write through the real store in a given
// data directory and report once the call has returned (then wait to be killed, or race other
// processes), or use a store that this process may only read.
#include "Acts.hpp"

#include "platform/core/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/storage/StoredSettings.hpp"

#include <grp.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

// Counts the error lines written while it lives: a write that logged one did not succeed.
class ErrorCounter {
public:
    ErrorCounter()
        : sink_(Engine::Log::AddSink([this](Engine::LogLevel level, std::string_view) {
              errors_ += level == Engine::LogLevel::Error ? 1 : 0;
          }))
    {
    }
    ~ErrorCounter() { Engine::Log::RemoveSink(sink_); }
    ErrorCounter(const ErrorCounter&) = delete;
    ErrorCounter& operator=(const ErrorCounter&) = delete;

    int Errors() const { return errors_; }

private:
    int errors_ = 0;
    int sink_;
};

// Prints every log line at once, as "log LEVEL TEXT", for a parent that checks what was reported.
class LogEcho {
public:
    LogEcho()
        : sink_(Engine::Log::AddSink([](Engine::LogLevel level, std::string_view text) {
              const char* name = level == Engine::LogLevel::Error     ? "error"
                                 : level == Engine::LogLevel::Warning ? "warning"
                                                                      : "info";
              std::printf("log %s %.*s\n", name, static_cast<int>(text.size()), text.data());
              std::fflush(stdout);
          }))
    {
        Engine::Log::SetStderrEnabled(false);
    }
    ~LogEcho() { Engine::Log::RemoveSink(sink_); }
    LogEcho(const LogEcho&) = delete;
    LogEcho& operator=(const LogEcho&) = delete;

private:
    int sink_;
};

// Prints the outcome of the write for the parent, then idles: the parent kills us long before the end.
int ReportAndWait(const ErrorCounter& counter)
{
    std::printf("%s\n", counter.Errors() == 0 ? "written" : "failed");
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::seconds(120));
    return 3;
}

// settings-write DATA_DIR int|text KEY VALUE
const bool writeRegistered = RegisterAct("settings-write", [](int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: settings-write DATA_DIR int|text KEY VALUE\n");
        return 2;
    }
    ErrorCounter counter;
    Engine::Application::SetPersistentDataPath(argv[1]);
    const std::string kind = argv[2];
    if (kind == "int") {
        Engine::StoredSettings::SetInt(argv[3], std::stoi(argv[4]));
    } else {
        Engine::StoredSettings::SetString(argv[3], argv[4]);
    }
    return ReportAndWait(counter);
});

// settings-delete-all DATA_DIR
const bool deleteRegistered = RegisterAct("settings-delete-all", [](int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: settings-delete-all DATA_DIR\n");
        return 2;
    }
    ErrorCounter counter;
    Engine::Application::SetPersistentDataPath(argv[1]);
    Engine::StoredSettings::DeleteAll();
    return ReportAndWait(counter);
});

// settings-race DATA_DIR GO_FILE KEY VALUE: says "ready", waits until GO_FILE exists (so that several
// processes start on the store at the same moment), writes, then reports the outcome and exits.
const bool raceRegistered = RegisterAct("settings-race", [](int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: settings-race DATA_DIR GO_FILE KEY VALUE\n");
        return 2;
    }
    std::vector<std::string> errors;
    const int sink = Engine::Log::AddSink([&](Engine::LogLevel level, std::string_view text) {
        if (level == Engine::LogLevel::Error) {
            errors.emplace_back(text);
        }
    });
    Engine::Log::SetStderrEnabled(false);
    std::printf("ready\n");
    std::fflush(stdout);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(argv[2]) && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    Engine::Application::SetPersistentDataPath(argv[1]);
    Engine::StoredSettings::SetInt(argv[3], std::stoi(argv[4]));
    std::printf("%s\n", errors.empty() ? "written" : ("failed: " + errors.front()).c_str());
    std::fflush(stdout);
    Engine::StoredSettings::Close();
    Engine::Log::RemoveSink(sink);
    return 0;
});

// settings-wins DATA_DIR GO_FILE KEY COUNT: says "ready", waits until GO_FILE exists, then adds one to
// the integer under KEY COUNT times, as a win does, each in its own call; prints "done" or the first
// error line.
const bool winsRegistered = RegisterAct("settings-wins", [](int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: settings-wins DATA_DIR GO_FILE KEY COUNT\n");
        return 2;
    }
    std::vector<std::string> errors;
    const int sink = Engine::Log::AddSink([&](Engine::LogLevel level, std::string_view text) {
        if (level == Engine::LogLevel::Error) {
            errors.emplace_back(text);
        }
    });
    Engine::Log::SetStderrEnabled(false);
    Engine::Application::SetPersistentDataPath(argv[1]);
    // Opened before the start, so that the processes meet at their writes, not at creating the file.
    Engine::StoredSettings::GetInt(argv[3]);
    std::printf("ready\n");
    std::fflush(stdout);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(argv[2]) && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    for (int i = std::stoi(argv[4]); i > 0; --i) {
        Engine::StoredSettings::UpdateInt(argv[3], 0, [](int counter) { return counter + 1; });
    }
    std::printf("%s\n", errors.empty() ? "done" : ("failed: " + errors.front()).c_str());
    std::fflush(stdout);
    Engine::StoredSettings::Close();
    Engine::Log::RemoveSink(sink);
    return 0;
});

// settings-read-only DATA_DIR: uses a store this process may only read. Run as root, it first becomes
// the unprivileged "nobody", to whom permissions apply. Prints "level N" for each read of "Level" (before
// and after trying to write it), every log line, and "done".
const bool readOnlyRegistered = RegisterAct("settings-read-only", [](int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: settings-read-only DATA_DIR\n");
        return 2;
    }
    constexpr uid_t Nobody = 65534;
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)) {
        std::printf("cannot drop privileges\n");
        return 0;
    }
    LogEcho echo;
    Engine::Application::SetPersistentDataPath(argv[1]);
    std::printf("level %d\n", Engine::StoredSettings::GetInt("Level", -1));
    Engine::StoredSettings::SetInt("Level", 1000);
    std::printf("level %d\n", Engine::StoredSettings::GetInt("Level", -1));
    std::printf("done\n");
    std::fflush(stdout);
    Engine::StoredSettings::Close();
    return 0;
});

} // namespace
