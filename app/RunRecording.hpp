// Recorded runs: `--record FILE` keeps a run's pointer input as JSON lines, and `--replay FILE` feeds it
// back on any host. The first line holds what the run needs to be played again, each further line one
// pointer event with the number of the frame whose input phase routed it, the last one how the run ended:
//   {"recording": "splitrail", "screen": [540, 960], "frameSeconds": 0.016666668, "level": 1, "seed": 7}
//   {"frame": 1, "event": "down", "pointer": 1, "position": [270, 576]}
//   {"frames": 2150, "result": "level 1 (levels/Level01): won after 34.7 s, ...", "runner": [x, y, z]}
// Every frame of a recorded or replayed run lasts `frameSeconds` of game time, so the same input on the
// same screen plays the same run. Positions are screen pixels (origin bottom left) of the recorded screen.
#pragma once

#include "platform/loop/Runtime.hpp"
#include "platform/math/Vector3.hpp"
#include "platform/ui/EventSystem.hpp"

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/// The frame length of recorded runs on the window host, whose own frames follow the wall clock.
inline constexpr float RecordedFrameSeconds = 1.0f / 60.0f;

struct RecordingHeader {
    int width = 0;
    int height = 0;
    float frameSeconds = RecordedFrameSeconds;
    unsigned seed = 0;
    /// The level played first, as players number them; a recorder takes it from the stored progress.
    long long level = 1;
};

/// Where the level's runner stands now; nothing when the scene holds none.
std::optional<Engine::Vector3> RunnerPosition();

class RunRecorder {
public:
    /// Writes the header to `file`, with the level the stored progress plays, and records the runtime's
    /// routed pointer input from now on; nullptr, with one line on stderr naming the file, when it cannot
    /// be written.
    static std::unique_ptr<RunRecorder> Start(const std::filesystem::path& file, Engine::Runtime& runtime,
                                              const RecordingHeader& header);
    ~RunRecorder();
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;

    /// Writes the end line: the frames the runtime has run, the run's result line and where the runner
    /// is, and says on stdout how many events went to the file. False, with a line on stderr, when the
    /// file could not take everything.
    bool Finish(const std::string& result);
    int EventCount() const { return events_; }

private:
    RunRecorder(std::filesystem::path file, Engine::EventSystem& events);

    std::filesystem::path file_;
    std::ofstream out_;
    Engine::EventSystem& system_;
    int events_ = 0;
};

class RunReplay {
public:
    /// The recording in `file`; nullptr, with one line on stderr naming the file and the line, when it
    /// cannot be read.
    static std::unique_ptr<RunReplay> Load(const std::filesystem::path& file);

    const RecordingHeader& Header() const { return header_; }
    /// Frames the recorded run lasted (the last event's frame when the recording has no end line).
    int Frames() const { return frames_; }
    int EventCount() const { return static_cast<int>(events_.size()); }
    const std::optional<std::string>& RecordedResult() const { return result_; }
    const std::optional<Engine::Vector3>& RecordedRunner() const { return runner_; }

    /// Queues the recorded events of the frame about to run. On a screen of another size the positions
    /// are scaled to it; the run is then close to, not the same as, the recorded one.
    void QueueNextFrame(Engine::EventSystem& events);

private:
    struct Event {
        int frame;
        Engine::EventSystem::Kind kind;
        int pointerId;
        Engine::Vector2 position;
    };

    RecordingHeader header_;
    std::vector<Event> events_;
    std::size_t next_ = 0;
    int frames_ = 0;
    std::optional<std::string> result_;
    std::optional<Engine::Vector3> runner_;
};
