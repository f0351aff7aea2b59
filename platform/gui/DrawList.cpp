/*
 * Records filled rectangles and text runs as commands in call order. A text command holds only an
 * offset and length into the one shared buffer, so commands and text have to be cleared together.
 */
#include "platform/gui/DrawList.hpp"

namespace Engine::GUI {

DrawList::DrawList()
{
    commands_.reserve(128);
    text_.reserve(2048);
}

void DrawList::Clear()
{
    commands_.clear();
    text_.clear();
}

void DrawList::AddRectangle(Rect rect, Color color)
{
    // The negated comparisons also turn away a NaN size, which `<= 0` would let through.
    if (color.a <= 0 || !(rect.width > 0) || !(rect.height > 0)) {
        return;
    }
    DrawCommand& command = commands_.emplace_back();
    command.kind = DrawCommand::Kind::Rectangle;
    command.rect = rect;
    command.color = color;
}

void DrawList::AddText(Rect clip, Vector2 position, float fontSize, Color color, std::string_view text)
{
    if (text.empty() || color.a <= 0 || !(fontSize > 0)) {
        return;
    }
    DrawCommand& command = commands_.emplace_back();
    command.kind = DrawCommand::Kind::Text;
    command.rect = clip;
    command.color = color;
    command.position = position;
    command.fontSize = fontSize;
    // Taken before the append: with "Score" already stored, the next text starts at 5.
    command.textOffset = static_cast<std::uint32_t>(text_.size());
    command.textLength = static_cast<std::uint32_t>(text.size());
    text_.append(text);
}

} // namespace Engine::GUI
