/// @class Engine::DisplayError
/// DisplayError: a host could not get what it draws with (a video driver, a window or a canvas, a GL 3.3
/// or WebGL 2 context, a shader program). The message names the step and carries the driver's own words;
/// callers that can run without a window (the executable, tests) catch it and fall back to headless.
#pragma once

#include <stdexcept>

namespace Engine {

class DisplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace Engine
