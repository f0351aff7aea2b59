// A fixture for the persistence tests: a scratch persistent data directory of the test's own (savers read
// it when they are built, so build them inside the test), a log capture, and helpers to run inside the
// editor from a scratch working directory, and a guard for calls that could block on a FIFO. Everything
// is put back when the test ends.
#pragma once

#include "support/TempDir.hpp"

#include "platform/core/Application.hpp"
#include "platform/core/Log.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

class SaveDirectoryTest : public ::testing::Test {
protected:
    SaveDirectoryTest() : previousDataPath_(Engine::Application::PersistentDataPath())
    {
        Engine::Application::SetPersistentDataPath(data.Path());
    }

    ~SaveDirectoryTest() override
    {
        Engine::Application::SetEditor(false);
        if (previousWorkingDirectory_) {
            std::filesystem::current_path(*previousWorkingDirectory_);
        }
        Engine::Application::SetPersistentDataPath(previousDataPath_);
    }

    /// Runs the rest of the test inside the editor, from a scratch working directory.
    void EnterEditor(bool withAssetsFolder = true)
    {
        previousWorkingDirectory_ = std::filesystem::current_path();
        std::filesystem::current_path(project.Path());
        if (withAssetsFolder) {
            std::filesystem::create_directory(project / "Assets");
        }
        Engine::Application::SetEditor(true);
    }

    std::string DataFile(const char* name) const { return (data / name).string(); }

    static std::string ReadBytes(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    static void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    /// The names in the data directory, so a test can see that no temporary file stayed behind.
    std::vector<std::string> DataEntries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(data.Path())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    /// Runs act on a thread of its own. If it is still blocked on the FIFO after a generous wait, a
    /// writer opens and closes the FIFO to set it free, and the test fails instead of hanging.
    static std::string WithoutBlockingOn(const std::filesystem::path& fifo, std::function<std::string()> act)
    {
        auto done = std::async(std::launch::async, std::move(act));
        if (done.wait_for(std::chrono::seconds(20)) == std::future_status::timeout) {
            ADD_FAILURE() << "blocked on the FIFO " << fifo;
            const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0) {
                ::close(writer);
            }
        }
        return done.get();
    }

    TempDir data{"splitrail-saves"};
    TempDir project{"splitrail-project"};
    Engine::LogCapture log;

private:
    std::filesystem::path previousDataPath_;
    std::optional<std::filesystem::path> previousWorkingDirectory_;
};
