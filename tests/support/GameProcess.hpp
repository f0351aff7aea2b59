// The splitrail executable run as a child process for the tests that start it as a player or CI would:
// its output and error lines in the order written, and how it ended.
#pragma once

#include "support/ChildProcess.hpp"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <vector>

struct Finished {
    /// Nothing when a signal ended the process (an abort) or it never ended.
    std::optional<int> exitCode;
    /// Standard output and error, in the order written.
    std::vector<std::string> lines;

    bool Has(const std::string& text) const
    {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    std::string Last() const { return lines.empty() ? "" : lines.back(); }
};

/// Runs the executable with `environment` ("NAME=value") added, its error output merged into its output.
/// The software GL driver keeps allocations to the end that leak checks would report.
inline Finished RunGame(const std::vector<std::string>& arguments,
                        const std::vector<std::string>& environment = {})
{
    std::vector<std::string> command{"/usr/bin/env", "ASAN_OPTIONS=detect_leaks=0"};
    command.insert(command.end(), environment.begin(), environment.end());
    command.insert(command.end(), {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", SPLITRAIL_EXECUTABLE});
    command.insert(command.end(), arguments.begin(), arguments.end());
    ChildProcess game(command);
    Finished finished;
    while (auto line = game.ReadLine(std::chrono::seconds(120))) {
        finished.lines.push_back(*line);
    }
    if (const std::optional<int> status = game.Wait(std::chrono::seconds(30)); status && WIFEXITED(*status)) {
        finished.exitCode = WEXITSTATUS(*status);
    }
    return finished;
}
