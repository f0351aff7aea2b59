/// @class Engine::GUI::DrawList
/// DrawList: what one immediate-mode GUI pass drew, in drawing order (later commands lie on top), for a
/// host to paint and a test to read. Rectangles are GUI screen pixels: origin at the top-left corner,
/// +Y down. The list owns its texts in one buffer; Clear keeps the capacity, so a pass that draws what
/// the last one drew allocates nothing.
#pragma once

#include "platform/math/Color.hpp"
#include "platform/math/Vector2.hpp"
#include "platform/ui/Rect.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::GUI {

/// One drawing command: a filled rectangle or a run of text.
struct DrawCommand {
    /// What the command draws.
    enum class Kind { Rectangle, Text };
    /// What the command draws.
    Kind kind = Kind::Rectangle;
    /// Rectangle: the area filled. Text: the area the text is cut to.
    Rect rect;
    /// Fill or text colour.
    Color color;
    /// Text: the top-left corner of its line, and pixels per line.
    Vector2 position;
    /// Text size in pixels.
    float fontSize = 0;
    /// Where the text starts in the list's text buffer.
    std::uint32_t textOffset = 0;
    /// Bytes of text.
    std::uint32_t textLength = 0;
};

class DrawList {
public:
    DrawList();

    /// Drops every command.
    void Clear();
    /// A filled rectangle; nothing for a clear colour or an empty area.
    void AddRectangle(Rect rect, Color color);
    /// One line of UTF-8 text with its top-left corner at `position`, cut to `clip`.
    void AddText(Rect clip, Vector2 position, float fontSize, Color color, std::string_view text);

    /// The commands in drawing order.
    std::span<const DrawCommand> Commands() const { return commands_; }
    /// The text a text command draws.
    std::string_view TextOf(const DrawCommand& command) const
    {
        return std::string_view(text_).substr(command.textOffset, command.textLength);
    }

private:
    std::vector<DrawCommand> commands_;
    std::string text_;
};

} // namespace Engine::GUI
