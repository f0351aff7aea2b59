/*
 * Keeps the focus flag, loss count and back handler in one static state, reached without a lock.
 */
#include "platform/core/AppEvents.hpp"

#include <utility>

namespace Engine {
namespace {

struct State {
    bool focused = true;
    int losses = 0;
    std::function<bool()> back;
};

State& Current()
{
    static State state;
    return state;
}

} // namespace

void AppEvents::SetFocused(bool focused)
{
    State& state = Current();
    // Only a change from true to false counts: from the start, false, false, true, false makes two
    // losses.
    if (state.focused && !focused) {
        ++state.losses;
    }
    state.focused = focused;
}

bool AppEvents::Focused()
{
    return Current().focused;
}

int AppEvents::FocusLosses()
{
    return Current().losses;
}

void AppEvents::SetBackHandler(std::function<bool()> handler)
{
    Current().back = std::move(handler);
}

bool AppEvents::Back()
{
    // A copy: the handler may replace itself.
    const std::function<bool()> handler = Current().back;
    // An empty handler yields false here; calling it would throw std::bad_function_call.
    return handler && handler();
}

} // namespace Engine
