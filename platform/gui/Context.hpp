/// @class Engine::GUI::Context
/// Context: the per-runtime state of the immediate-mode GUI (`GUI::Button`, `GUI::Layout::...`): the
/// current skin, the automatic layout of this pass, the pointers pressed and released this frame, and the
/// draw list the pass fills. A pass starts in the loop's input phase, after the event system has routed
/// the frame's pointer reports (its commands stay readable until the next one starts), and the calls are
/// made from OnGUI. The GUI lies over every canvas, so a press on a control drawn in the last pass is
/// the GUI's alone: the event system routes it to no canvas. Geometry is in screen pixels with the
/// origin at the top-left corner, +Y down: the pointer's positions are turned over to match. Main thread;
/// no allocation per pass once warm.
#pragma once

#include "platform/gui/DrawList.hpp"
#include "platform/gui/LayoutOption.hpp"
#include "platform/gui/Skin.hpp"
#include "platform/gui/Texture.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/ui/Rect.hpp"

#include <span>
#include <string_view>
#include <vector>

namespace Engine {
class EventSystem;
}

namespace Engine::GUI {

class Context final : public Service {
public:
    /// Registers the pass's start with the current runtime (after the event system's routing).
    Context();
    ~Context() override;
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    /// The current runtime's context, made on first use.
    static Context& Current();
    /// The current runtime's context if anything made one, else nullptr (hosts ask this way).
    static Context* Find();

    /// The skin the controls draw with.
    Skin& CurrentSkin() { return skin_; }
    /// What the pass drew, for the host to paint.
    const DrawList& Commands() const { return commands_; }

    /// A button showing the texture in rect; true in the frame it is clicked.
    bool Button(Rect rect, const Texture& content);
    /// A label placed by the layout, with the style and the options.
    void LayoutLabel(std::string_view text, const Style& style, std::span<const LayoutOption> options);
    /// Starts a row: the next laid-out controls go side by side.
    void BeginHorizontal();
    /// Ends the row.
    void EndHorizontal();

private:
    struct Press {
        int pointerId;
        Vector2 position;
    };
    struct Release {
        Vector2 pressedAt;
        Vector2 releasedAt;
        bool taken;
    };
    struct Group {
        bool horizontal;
        Vector2 origin;
        /// Room used along the group's direction, and the most used across it.
        float along;
        float across;
    };
    struct Line {
        std::size_t begin;
        std::size_t end;
    };

    void BeginPass();
    void TakePointers();
    bool OverControl(Vector2 screenPosition) const;
    Vector2 Place(Vector2 size, const RectOffset& margin);
    void Grow(Group& group, Vector2 size);
    void DrawBox(Rect rect, const Style& style);
    void DrawText(std::string_view text, Rect rect, const Style& style);
    void BreakLines(std::string_view text, float fontPixels, float maxWidth);
    float WidestLine(std::string_view text, float fontPixels) const;

    /// Made before this context, so it outlives it.
    EventSystem& events_;
    int hook_ = 0;
    Skin skin_ = Skin::Default();
    DrawList commands_;
    std::vector<Press> pressed_;
    std::vector<Release> released_;
    /// The controls drawn in this pass (and until it starts, in the last one).
    std::vector<Rect> controls_;
    std::vector<Group> groups_;
    std::vector<Line> lines_;
};

} // namespace Engine::GUI
