/*
 * Writes and reads recordings of a run: text with one JSON object per line, a header first, then
 * the pointer events in frame order, then an end line with the frame count and the outcome.
 * RunRecorder listens to the EventSystem from Start until Finish and writes each input with the
 * number of the current frame. RunReplay::Load checks the whole file before handing anything out,
 * and QueueNextFrame then feeds the events back one frame at a time. Both sides share the same
 * event names and float conversion, so a change to the format must be made in both.
 */
#include "app/RunRecording.hpp"

#include "game/LevelProgress.hpp"
#include "game/Player.hpp"
#include "platform/loop/Screen.hpp"
#include "platform/loop/Time.hpp"
#include "platform/storage/DurableFile.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string_view>

using namespace Engine;
using Json = nlohmann::ordered_json;

namespace {

// A run recorded at 60 frames a second for an hour, every frame a drag, holds about 20 MB.
constexpr std::size_t LargestRecording = 64 * 1024 * 1024;

// Indexed by the value of EventSystem::Kind when writing, and searched for that index when
// reading, so the order here must follow the enum.
constexpr std::string_view KindNames[] = {"down", "move", "up"};

// Floats as doubles: a double holds a float exactly, so the text reads back to the same float.
Json Numbers(std::initializer_list<float> values)
{
    Json array = Json::array();
    for (float value : values) {
        array.push_back(static_cast<double>(value));
    }
    return array;
}

// Nothing for a value that is no number or does not fit a float: 1e39 is a valid double but is
// refused here, so no infinity gets into positions or frame times.
std::optional<float> FloatAt(const Json& value)
{
    if (!value.is_number()) {
        return std::nullopt;
    }
    const auto number = static_cast<float>(value.get<double>());
    return std::isfinite(number) ? std::optional<float>(number) : std::nullopt;
}

// All three coordinates or nothing; an array of another length is not cut or filled up.
std::optional<Vector3> Vector3At(const Json& value)
{
    if (!value.is_array() || value.size() != 3) {
        return std::nullopt;
    }
    const auto x = FloatAt(value[0]), y = FloatAt(value[1]), z = FloatAt(value[2]);
    return x && y && z ? std::optional<Vector3>(Vector3{*x, *y, *z}) : std::nullopt;
}

} // namespace

// Looks in the active scene at the time of the call, so it must be asked before that scene is
// replaced. Nothing when the scene has no Player.
std::optional<Vector3> RunnerPosition()
{
    if (const Player* player = Runtime::Current().ActiveScene().FindFirstObjectByType<Player>()) {
        return player->transform().Position();
    }
    return std::nullopt;
}

// The stream is opened from file_, as the parameter has been moved from by then. Opening empties
// an existing file; whether it worked is checked in Start.
RunRecorder::RunRecorder(std::filesystem::path file, EventSystem& events)
    : file_(std::move(file)), out_(file_, std::ios::binary | std::ios::trunc), system_(events)
{
}

std::unique_ptr<RunRecorder> RunRecorder::Start(const std::filesystem::path& file, Runtime& runtime,
                                                const RecordingHeader& header)
{
    std::unique_ptr<RunRecorder> recorder(new RunRecorder(file, runtime.GetService<EventSystem>()));
    Json first;
    first["recording"] = "splitrail";
    first["screen"] = {header.width, header.height};
    first["frameSeconds"] = static_cast<double>(header.frameSeconds);
    // The level comes from the stored progress and not from the header passed in, so Start must be
    // called before the run moves that progress on.
    first["level"] = LevelProgress::Stored().LevelNumber();
    first["seed"] = header.seed;
    recorder->out_ << first.dump() << '\n';
    // Flushing here brings out a file that could not be opened or written before the run begins,
    // instead of at its end.
    if (!recorder->out_.flush()) {
        std::fprintf(stderr, "splitrail: cannot write the recording '%s'\n", file.c_str());
        return nullptr;
    }
    RunRecorder* self = recorder.get();
    // The observer holds a plain pointer to the recorder. The recorder lives on the heap, so
    // handing the unique_ptr on does not move it, and the destructor takes the observer away
    // before the pointer goes stale.
    self->system_.SetInputObserver([self](const EventSystem::Input& input) {
        Json line;
        // The frame in progress when the input is routed; QueueNextFrame uses the same number to
        // feed it in just before that frame.
        line["frame"] = Time::FrameCount();
        line["event"] = KindNames[static_cast<int>(input.kind)];
        line["pointer"] = input.pointerId;
        line["position"] = Numbers({input.position.x, input.position.y});
        self->out_ << line.dump() << '\n';
        ++self->events_;
    });
    return recorder;
}

RunRecorder::~RunRecorder()
{
    system_.SetInputObserver(nullptr);
}

bool RunRecorder::Finish(const std::string& result)
{
    // Listening stops before the end line is written, because Load refuses any line after it.
    system_.SetInputObserver(nullptr);
    Json last;
    last["frames"] = Time::FrameCount();
    last["result"] = result;
    // Without a runner the key is left out, and the replay then has no position to compare.
    if (const std::optional<Vector3> runner = RunnerPosition()) {
        last["runner"] = Numbers({runner->x, runner->y, runner->z});
    }
    out_ << last.dump() << '\n';
    // Closing writes out what is still buffered. A stream keeps its failed state, so the single
    // check below also covers event lines that failed earlier in the run.
    out_.close();
    if (!out_) {
        std::fprintf(stderr, "splitrail: cannot write the recording '%s'\n", file_.c_str());
        return false;
    }
    std::printf("recorded %d pointer events to %s\n", events_, file_.c_str());
    return true;
}

// Gives back a complete replay or nothing: the first line found wrong ends the reading with a
// message naming its number.
std::unique_ptr<RunReplay> RunReplay::Load(const std::filesystem::path& file)
{
    std::istringstream in;
    try {
        in.str(DurableFile::Read(file, LargestRecording));
    } catch (const FileError& failure) {
        std::fprintf(stderr, "Recording '%s': cannot be read: %s\n", file.c_str(), failure.Reason().c_str());
        return nullptr;
    }
    auto replay = std::make_unique<RunReplay>();
    // Returns nullptr so that each check can report and leave in one statement. The precision in
    // the format is needed because a string_view need not end in a null character.
    const auto refuse = [&](int number, std::string_view problem) {
        std::fprintf(stderr, "Recording '%s': line %d: %.*s\n", file.c_str(), number,
                     static_cast<int>(problem.size()), problem.data());
        return nullptr;
    };
    std::string text;
    int number = 0;
    bool ended = false;
    while (std::getline(in, text)) {
        // Blank lines are skipped but still counted, so the numbers in messages match those of a
        // text editor.
        ++number;
        if (text.empty()) {
            continue;
        }
        Json line;
        try {
            line = Json::parse(text);
        } catch (const Json::exception&) {
            return refuse(number, "not valid JSON");
        }
        if (!line.is_object()) {
            return refuse(number, "expected an object");
        }
        if (number == 1) {
            const auto screen = line.find("screen");
            const auto seconds = line.find("frameSeconds");
            const auto level = line.find("level");
            const auto seed = line.find("seed");
            // The order of these tests matters: a key is compared with end() before its value is
            // looked at, and the screen is known to be an array of two before its elements are
            // read.
            if (line.value("recording", "") != "splitrail" || screen == line.end() || !screen->is_array() ||
                screen->size() != 2 || !(*screen)[0].is_number_integer() ||
                !(*screen)[1].is_number_integer() || seconds == line.end() || !FloatAt(*seconds) ||
                level == line.end() || !level->is_number_integer() || seed == line.end() ||
                !seed->is_number_unsigned()) {
                return refuse(number,
                              "expected the header {\"recording\": \"splitrail\", \"screen\": [w, h], "
                              "\"frameSeconds\": s, \"level\": n, \"seed\": n}");
            }
            RecordingHeader& header = replay->header_;
            header.width = (*screen)[0].get<int>();
            header.height = (*screen)[1].get<int>();
            header.frameSeconds = *FloatAt(*seconds);
            header.level = level->get<long long>();
            header.seed = seed->get<unsigned>();
            // QueueNextFrame divides by the recorded width and height, so zero must not get past
            // this point.
            if (header.width <= 0 || header.height <= 0 || header.frameSeconds <= 0) {
                return refuse(number, "the screen and the frame length must be positive");
            }
            continue;
        }
        if (ended) {
            return refuse(number, "a line after the end line");
        }
        // The end line is told from an event by its key: "frames" here, "frame" there.
        if (line.contains("frames")) {
            const auto frames = line.find("frames");
            const auto result = line.find("result");
            if (!frames->is_number_integer() || frames->get<long long>() < 0 ||
                (result != line.end() && !result->is_string())) {
                return refuse(number,
                              "expected the end {\"frames\": n, \"result\": text, \"runner\": [x, y, z]}");
            }
            replay->frames_ = frames->get<int>();
            if (result != line.end()) {
                replay->result_ = result->get<std::string>();
            }
            if (const auto runner = line.find("runner"); runner != line.end()) {
                replay->runner_ = Vector3At(*runner);
            }
            ended = true;
            continue;
        }
        const auto frame = line.find("frame");
        const auto event = line.find("event");
        const auto pointer = line.find("pointer");
        const auto position = line.find("position");
        Event recorded{};
        bool known = event != line.end() && event->is_string();
        if (known) {
            const std::string name = event->get<std::string>();
            const auto found = std::find(std::begin(KindNames), std::end(KindNames), name);
            // For an unknown name the cast below gives a value outside the enum, but the check
            // that follows refuses the line before it is used.
            known = found != std::end(KindNames);
            recorded.kind = static_cast<EventSystem::Kind>(found - std::begin(KindNames));
        }
        if (!known || frame == line.end() || !frame->is_number_integer() || pointer == line.end() ||
            !pointer->is_number_integer() || position == line.end() || !position->is_array() ||
            position->size() != 2 || !FloatAt((*position)[0]) || !FloatAt((*position)[1])) {
            return refuse(number,
                          "expected {\"frame\": n, \"event\": \"down\" | \"move\" | \"up\", \"pointer\": "
                          "id, \"position\": [x, y]}");
        }
        recorded.frame = frame->get<int>();
        // Equal frames are allowed, as one frame can bring several events. Going back is refused
        // because QueueNextFrame walks the list once, and an earlier frame after a later one would
        // be fed in late.
        if (!replay->events_.empty() && recorded.frame < replay->events_.back().frame) {
            return refuse(number, "frames out of order");
        }
        recorded.pointerId = pointer->get<int>();
        recorded.position = {*FloatAt((*position)[0]), *FloatAt((*position)[1])};
        replay->events_.push_back(recorded);
    }
    if (number == 0) {
        return refuse(1, "empty: no header");
    }
    // Without an end line, as when a run broke off, the replay lasts until the last event: if that
    // is at frame 240, 240 frames are played. There is then no recorded result or runner to
    // compare.
    if (!ended) {
        replay->frames_ = replay->events_.empty() ? 0 : replay->events_.back().frame;
    }
    return replay;
}

// Call it once before each frame. next_ only moves forward, so an event is fed in once and a
// RunReplay serves for a single playing.
void RunReplay::QueueNextFrame(EventSystem& events)
{
    const int frame = Time::FrameCount() + 1;
    // Positions are scaled to the current screen: recorded at (450, 800) on 900 x 1600, a touch
    // lands at (225, 400) on 450 x 800. On a screen of the recorded size they pass through
    // unchanged, which an exact replay needs.
    const float sx = static_cast<float>(Screen::Width()) / static_cast<float>(header_.width);
    const float sy = static_cast<float>(Screen::Height()) / static_cast<float>(header_.height);
    const bool same = Screen::Width() == header_.width && Screen::Height() == header_.height;
    // The comparison is <= and not ==, so an event numbered below the coming frame, such as one of
    // frame 0, is still delivered and does not block those behind it.
    while (next_ < events_.size() && events_[next_].frame <= frame) {
        const Event& event = events_[next_++];
        const Vector2 at = same ? event.position : Vector2{event.position.x * sx, event.position.y * sy};
        switch (event.kind) {
        case EventSystem::Kind::Down:
            events.PointerDown(event.pointerId, at);
            break;
        case EventSystem::Kind::Move:
            events.PointerMove(event.pointerId, at);
            break;
        case EventSystem::Kind::Up:
            events.PointerUp(event.pointerId, at);
            break;
        }
    }
}
