/*
 * Keeps the pixel size in the shared TimeState, so Width and Height return whatever SetSize stored
 * last.
 */
#include "platform/loop/Screen.hpp"

#include "platform/loop/TimeState.hpp"

namespace Engine {

int Screen::Width()
{
    return TimeState::Get().screenWidth;
}
int Screen::Height()
{
    return TimeState::Get().screenHeight;
}
void Screen::SetSize(int width, int height)
{
    TimeState::Get().screenWidth = width;
    TimeState::Get().screenHeight = height;
}

} // namespace Engine
