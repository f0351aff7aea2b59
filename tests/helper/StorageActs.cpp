// Acts for the stored-settings kill tests: write through the real store in a given data directory,
// report "written" once the call has returned, then wait to be killed.
#include "Acts.hpp"

#include "platform/core/Application.hpp"
#include "platform/core/Log.hpp"
#include "platform/storage/StoredSettings.hpp"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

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

} // namespace
