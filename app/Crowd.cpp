/*
 * Plays a grid of runs, levels by players, in forked processes and adds up the wins of each level.
 * Play gives each worker a pipe and a number; Work takes the runs that fall to that number, writes
 * a fixed-size Report for each and leaves the process without returning. The parent reads all the
 * pipes together, then waits for the workers, and a single failure throws the whole table away.
 * The run number fixes the level, the player and the random seed, so the number of workers does
 * not change what is played.
 */
#include "app/Crowd.hpp"

#include "app/PlayLevel.hpp"
#include "game/LevelProgress.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Random.hpp"
#include "platform/storage/StoredSettings.hpp"

#include <fmt/format.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>

using namespace Engine;

namespace Crowd {
namespace {

/// One run's result as a worker reports it down its pipe.
struct Report {
    std::int32_t level;
    std::int32_t won;
};

// A draw of 2147483648 gives 0.5, so 0.20 to 0.45 yields 0.325. The largest draws round up to
// 4294967296 as floats, so `high` itself can come out.
float Between(std::mt19937& draws, float low, float high)
{
    // The engine's bits scaled by hand: the standard distributions differ between libraries.
    const float unit = static_cast<float>(draws()) / 4294967296.0f;
    return low + (high - low) * unit;
}

// A pipe may take fewer bytes than offered, so the rest is offered again until it is gone; an
// interrupted call is simply retried.
bool WriteAll(int fd, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

/// A worker's life: its share of the runs, every `workers`-th from `first`, each reported as it ends.
[[noreturn]] void Work(int first, int workers, int levels, const std::vector<AutoplayBot::Human>& players,
                       int frameLimit, const std::filesystem::path& folder, int out)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    Application::SetPersistentDataPath(folder);
    if (error || !StoredSettings::Open(folder / StoredSettings::FileName)) {
        std::fprintf(stderr, "splitrail: the crowd cannot keep its progress in '%s'\n", folder.c_str());
        ::_exit(1);
    }
    StoredSettings::DeleteAll();
    Runtime& runtime = Runtime::Current();
    HeadlessHost host;
    bool ok = true;
    const int count = static_cast<int>(players.size());
    // Runs are numbered level by level: with 3 players, run 7 is level 2, player 1. Striding by
    // `workers` deals them out without overlap and without any talk between the processes.
    for (int run = first; run < levels * count && ok; run += workers) {
        const int level = run / count;
        const int player = run % count;
        if (LevelProgress::Stored().Counter() != level) {
            LevelProgress(level).Store();
        }
        // Each run draws the same numbers whichever worker plays it.
        Random::InitState(static_cast<std::uint32_t>(run) + 1);
        const std::optional<AutoplayOutcome> o =
            PlayOneLevel(host, runtime, true, frameLimit, players[static_cast<std::size_t>(player)]);
        // A loss is reported too, so the level's player count still grows; a run that could not be
        // played sends nothing and ends the loop.
        const Report report{level, o && o->result == AutoplayBot::Result::Won ? 1 : 0};
        ok = o.has_value() && WriteAll(out, &report, sizeof report);
    }
    // Closed first, so the settings are not open when their folder goes.
    StoredSettings::Close();
    std::filesystem::remove_all(folder, error);
    // Straight out: what the table's process set up is its own to tear down.
    ::_exit(ok ? 0 : 1);
}

} // namespace

std::vector<AutoplayBot::Human> Draw(int count, std::uint32_t seed)
{
    std::mt19937 draws(seed);
    std::vector<AutoplayBot::Human> crowd;
    // Three draws per player in a fixed order: reordering them changes the crowd a seed gives,
    // while a larger `count` keeps the earlier players as they were.
    for (int i = 0; i < count; ++i) {
        AutoplayBot::Human human;
        human.reactionSeconds = Between(draws, ReactionLow, ReactionHigh);
        human.lookAheadSeconds = Between(draws, LookAheadLow, LookAheadHigh);
        human.dragScale = Between(draws, 1 - DragErrorMost, 1 + DragErrorMost);
        crowd.push_back(human);
    }
    return crowd;
}

std::optional<std::vector<Tally>> Play(int levels, const std::vector<AutoplayBot::Human>& players,
                                       int frameLimit, const std::filesystem::path& dataDir, int workers)
{
    std::vector<Tally> tallies(static_cast<std::size_t>(levels));
    if (players.empty() || levels <= 0) {
        return tallies;
    }
    // No more workers than runs: 2 levels and 3 players cap a request for 8 at 6, and a request
    // for 0 becomes 1.
    workers = std::max(1, std::min(workers, levels * static_cast<int>(players.size())));
    struct Worker {
        pid_t pid;
        int pipe;
    };
    std::vector<Worker> started;
    bool ok = true;
    // Text still buffered here would be copied into each child and could be printed twice.
    std::fflush(nullptr);
    for (int w = 0; w < workers; ++w) {
        std::array<int, 2> ends{};
        if (::pipe(ends.data()) != 0) {
            ok = false;
            break;
        }
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(ends[0]);
            for (const Worker& other : started) {
                ::close(other.pipe);
            }
            Work(w, workers, levels, players, frameLimit, dataDir / fmt::format("crowd-{}", w), ends[1]);
        }
        ::close(ends[1]);
        if (pid < 0) {
            ::close(ends[0]);
            ok = false;
            break;
        }
        started.push_back({pid, ends[0]});
    }
    // Read every pipe as it fills, so no worker waits on a full one.
    std::vector<pollfd> open;
    for (const Worker& worker : started) {
        open.push_back({worker.pipe, POLLIN, 0});
    }
    std::vector<std::string> pending(open.size());
    while (!open.empty()) {
        if (::poll(open.data(), open.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            ok = false;
            break;
        }
        for (std::size_t i = 0; i < open.size();) {
            if (open[i].revents == 0) {
                ++i;
                continue;
            }
            std::array<char, 4096> buffer{};
            const ssize_t got = ::read(open[i].fd, buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR) {
                continue;
            }
            // End of file comes once the worker has gone, as the parent keeps no write end. The
            // next entry slides into place i, so i does not move.
            if (got <= 0) {
                ::close(open[i].fd);
                open.erase(open.begin() + static_cast<std::ptrdiff_t>(i));
                pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            std::string& bytes = pending[i];
            bytes.append(buffer.data(), static_cast<std::size_t>(got));
            std::size_t used = 0;
            // A read can end inside a report: 20 bytes hold two reports of 8 and leave 4, which
            // wait in `pending` for the next read.
            for (; bytes.size() - used >= sizeof(Report); used += sizeof(Report)) {
                Report report{};
                std::memcpy(&report, bytes.data() + used, sizeof report);
                if (report.level < 0 || report.level >= levels) {
                    ok = false;
                    continue;
                }
                Tally& tally = tallies[static_cast<std::size_t>(report.level)];
                ++tally.players;
                tally.wins += report.won;
            }
            bytes.erase(0, used);
            open[i].revents = 0;
            ++i;
        }
    }
    // Started workers are waited for even after a failure, so none is left as a zombie; one killed
    // by a signal counts as failed.
    for (const Worker& worker : started) {
        int status = 0;
        while (::waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
        }
        ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    if (!ok) {
        std::fprintf(stderr, "splitrail: the crowd's players could not all play\n");
        return std::nullopt;
    }
    return tallies;
}

} // namespace Crowd
