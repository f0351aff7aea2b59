// The executable's drawing benchmark: `splitrail --bench-frames N` draws N frames of a shipped level, the
// bot playing, through the desktop host offscreen and as fast as it can, then prints the frame times'
// percentiles and the frames per second. Its own options: --level N, --width, --height, --samples
// (multisampling; default: the host's choice), --assets DIR. It keeps its stored settings in a directory
// of its own that it removes, so the player's progress is never touched.
#pragma once

#include <optional>

namespace BenchFrames {

/// The exit code when the command line asks for the benchmark (after running it), otherwise nothing.
std::optional<int> RunIfAsked(int argc, char** argv);

} // namespace BenchFrames
