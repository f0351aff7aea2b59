/*
 * Draws buttons and labels in immediate mode: a call appends its rectangles and text to a command
 * list on the spot, and no control object outlives it. BeginPass resets that list, the layout
 * groups and the control rectangles, then turns the routed pointer input into presses and
 * releases, which Button matches against its rectangle. LayoutLabel breaks its text into lines_,
 * gets a position from the innermost group through Place, and draws from those same lines_.
 * Presses carry over from pass to pass until the pointer goes up.
 */
#include "platform/gui/Context.hpp"

#include "platform/core/Log.hpp"
#include "platform/gui/FontMetrics.hpp"
#include "platform/loop/Screen.hpp"
#include "platform/ui/EventSystem.hpp"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <limits>

namespace Engine::GUI {
namespace {

// The context constructed last, not owned here; null again once that one is destroyed.
Context* current = nullptr;

bool Centred(TextAnchor alignment)
{
    return alignment == TextAnchor::UpperCenter || alignment == TextAnchor::MiddleCenter ||
           alignment == TextAnchor::LowerCenter;
}

} // namespace

// The event system's input hook must run before the pass starts: made here if nobody made it yet, it is.
Context::Context() : events_(Runtime::Current().GetService<EventSystem>())
{
    events_.SetPressClaim([this](Vector2 at) { return OverControl(at); });
    hook_ = Runtime::Current().AddHook(LoopPhase::Input, [this] { BeginPass(); });
    pressed_.reserve(8);
    released_.reserve(8);
    controls_.reserve(8);
    groups_.reserve(8);
    lines_.reserve(16);
    current = this;
    // Puts the base group in place at once, so controls can be laid out before the hook first
    // runs.
    BeginPass();
}

Context::~Context()
{
    // The claim captures this, so it must not stay with the event system, which lives longer.
    events_.SetPressClaim(nullptr);
    if (Runtime::Exists()) {
        Runtime::Current().RemoveHook(hook_);
    }
    if (current == this) {
        current = nullptr;
    }
}

Context& Context::Current()
{
    return current ? *current : Runtime::Current().GetService<Context>();
}

Context* Context::Find()
{
    return current;
}

// Pointers are taken last, but controls_ is emptied only here, after routing: until then
// OverControl answers from the previous pass's rectangles.
void Context::BeginPass()
{
    if (groups_.size() > 1) {
        Log::Error(fmt::format("GUI: the last pass left {} horizontal group(s) open: match every "
                               "BeginHorizontal with an EndHorizontal",
                               groups_.size() - 1));
    }
    groups_.clear();
    // The base group is a column from the top-left corner. It stays on the stack for the whole
    // pass, so groups_.back() is valid in every layout call.
    groups_.push_back({false, {0, 0}, 0, 0});
    commands_.Clear();
    controls_.clear();
    TakePointers();
}

bool Context::OverControl(Vector2 screenPosition) const
{
    // Flips y from bottom-up to top-down: on a screen 600 high, y 590 becomes 10.
    const Vector2 at{screenPosition.x, static_cast<float>(Screen::Height()) - screenPosition.y};
    return std::any_of(controls_.begin(), controls_.end(), [&](const Rect& r) { return r.Contains(at); });
}

void Context::TakePointers()
{
    released_.clear();
    const float height = static_cast<float>(Screen::Height());
    for (const EventSystem::Input& input : events_.LastRouted()) {
        const Vector2 at{input.position.x, height - input.position.y};
        auto press = std::find_if(pressed_.begin(), pressed_.end(),
                                  [&](const Press& p) { return p.pointerId == input.pointerId; });
        switch (input.kind) {
        case EventSystem::Kind::Down:
            if (press != pressed_.end()) {
                // A second Down without an Up moves the existing press, which keeps one entry per
                // pointer.
                press->position = at;
            } else {
                pressed_.push_back({input.pointerId, at});
            }
            break;
        case EventSystem::Kind::Up:
            // A release whose press came before the GUI existed completes nothing.
            if (press != pressed_.end()) {
                released_.push_back({press->position, at, false});
                pressed_.erase(press);
            }
            break;
        // Moves are ignored: a press keeps the place where it began, and the Up brings the end
        // position.
        case EventSystem::Kind::Move:
            break;
        }
    }
}

// A click needs both ends of a release inside rect. The highlight looks at the press position
// alone, so it stays on while a held pointer is dragged off.
bool Context::Button(Rect rect, const Texture& content)
{
    Style style = skin_.button;
    const bool held = std::any_of(pressed_.begin(), pressed_.end(),
                                  [&](const Press& p) { return rect.Contains(p.position); });
    if (held) {
        style.background = Color::Lerp(style.background, Color::White(), 0.3f);
    }
    DrawBox(rect, style);
    commands_.AddRectangle(style.padding.Remove(rect), content.PlainColor());
    controls_.push_back(rect);
    for (Release& release : released_) {
        if (!release.taken && rect.Contains(release.pressedAt) && rect.Contains(release.releasedAt)) {
            // The first button called that matches takes the release, so overlapping buttons
            // cannot both report one click.
            release.taken = true;
            return true;
        }
    }
    return false;
}

void Context::LayoutLabel(std::string_view text, const Style& style, std::span<const LayoutOption> options)
{
    // -1 means no option was given. Given values are clamped to 0 or more, so a fixed size of 0
    // still counts, and the last option of a kind wins.
    float fixedWidth = -1, fixedHeight = -1;
    for (const LayoutOption& option : options) {
        const float value = option.value > 0 ? option.value : 0;
        (option.kind == LayoutOption::Kind::FixedWidth ? fixedWidth : fixedHeight) = value;
    }
    const float fontPixels = style.FontPixels();
    const float width = fixedWidth >= 0
                            ? fixedWidth
                            : WidestLine(text, fontPixels) + static_cast<float>(style.padding.Horizontal());
    const float contentWidth = width - static_cast<float>(style.padding.Horizontal());
    // Must come before the height, which counts lines_: three lines at 16 pixels with 4 of
    // vertical padding make 52.
    BreakLines(text, fontPixels, style.wordWrap ? contentWidth : std::numeric_limits<float>::infinity());
    const float height = fixedHeight >= 0 ? fixedHeight
                                          : fontPixels * static_cast<float>(lines_.size()) +
                                                static_cast<float>(style.padding.Vertical());
    const Vector2 at = Place({width, height}, style.margin);
    const Rect rect{at.x, at.y, width, height};
    DrawBox(rect, style);
    DrawText(text, rect, style);
}

void Context::BeginHorizontal()
{
    const Group& parent = groups_.back();
    const Vector2 origin = parent.horizontal ? Vector2{parent.origin.x + parent.along, parent.origin.y}
                                             : Vector2{parent.origin.x, parent.origin.y + parent.along};
    // The origin is computed before the push, which may move the vector's storage and leave parent
    // dangling.
    groups_.push_back({true, origin, 0, 0});
}

void Context::EndHorizontal()
{
    if (groups_.size() <= 1) {
        Log::Error("GUI: EndHorizontal without a BeginHorizontal: the call is ignored");
        return;
    }
    const Group group = groups_.back();
    groups_.pop_back();
    // The parent advances only now, by the whole row: labels of 50x20 and 30x25 without margins
    // make a row of 80x25, and a column moves down 25.
    Grow(groups_.back(), {group.along, group.across});
}

Vector2 Context::Place(Vector2 size, const RectOffset& margin)
{
    Group& group = groups_.back();
    const Vector2 at = group.horizontal
                           ? Vector2{group.origin.x + group.along + static_cast<float>(margin.left),
                                     group.origin.y + static_cast<float>(margin.top)}
                           : Vector2{group.origin.x + static_cast<float>(margin.left),
                                     group.origin.y + group.along + static_cast<float>(margin.top)};
    // Margins of neighbours add up rather than merge. A 100x20 control with 8 of margin in both
    // directions takes 28 of a column's length and 108 across.
    Grow(group,
         {size.x + static_cast<float>(margin.Horizontal()), size.y + static_cast<float>(margin.Vertical())});
    return at;
}

void Context::Grow(Group& group, Vector2 size)
{
    group.along += group.horizontal ? size.x : size.y;
    group.across = std::max(group.across, group.horizontal ? size.y : size.x);
}

void Context::DrawBox(Rect rect, const Style& style)
{
    const Rect box = style.overflow.Add(rect);
    commands_.AddRectangle(box, style.background);
    if (style.borderColor.a <= 0) {
        return;
    }
    const float left = std::min(static_cast<float>(std::max(style.border.left, 0)), box.width);
    // Left and top are served first and the opposite side gets what remains: in a box 10 wide,
    // borders of 8 and 6 become 8 and 2, so no width goes negative.
    const float right = std::min(static_cast<float>(std::max(style.border.right, 0)), box.width - left);
    const float top = std::min(static_cast<float>(std::max(style.border.top, 0)), box.height);
    const float bottom = std::min(static_cast<float>(std::max(style.border.bottom, 0)), box.height - top);
    const float innerWidth = box.width - left - right;
    commands_.AddRectangle({box.x, box.y, left, box.height}, style.borderColor);
    commands_.AddRectangle({box.x + box.width - right, box.y, right, box.height}, style.borderColor);
    // Top and bottom run between the side strips, so a translucent border is not painted twice at
    // the corners.
    commands_.AddRectangle({box.x + left, box.y, innerWidth, top}, style.borderColor);
    commands_.AddRectangle({box.x + left, box.y + box.height - bottom, innerWidth, bottom},
                           style.borderColor);
}

// Expects lines_ to hold the breaks of this same text, since they are offsets into it.
void Context::DrawText(std::string_view text, Rect rect, const Style& style)
{
    const Rect content = style.padding.Remove(rect);
    const Rect clip = style.overflow.Add(rect);
    const float fontPixels = style.FontPixels();
    const float block = fontPixels * static_cast<float>(lines_.size());
    float y = content.y;
    switch (style.alignment) {
    case TextAnchor::UpperLeft:
    case TextAnchor::UpperCenter:
        break;
    case TextAnchor::MiddleLeft:
    case TextAnchor::MiddleCenter:
        // Text taller than the content gives a negative shift and sticks out equally above and
        // below.
        y += (content.height - block) * 0.5f;
        break;
    case TextAnchor::LowerCenter:
        y += content.height - block;
        break;
    }
    for (const Line& line : lines_) {
        const std::string_view piece = text.substr(line.begin, line.end - line.begin);
        float x = content.x;
        if (Centred(style.alignment)) {
            x += (content.width - FontMetrics::Width(piece, fontPixels)) * 0.5f;
        }
        // Whole pixels keep the glyphs crisp.
        commands_.AddText(clip, {std::round(x), std::round(y)}, fontPixels, style.textColor, piece);
        // y itself stays unrounded, so rounding does not add up: at 13.5 pixels the lines fall at
        // 0, 14 and 27 from a start of 0.
        y += fontPixels;
    }
}

// Greedy wrapping at spaces: with room for five equal-width characters, "aa bb cc" gives offsets
// 0-5 and 6-8, and the space at the break is dropped. Empty text still gives one empty line, as
// does a trailing newline.
void Context::BreakLines(std::string_view text, float fontPixels, float maxWidth)
{
    lines_.clear();
    std::size_t paragraph = 0;
    while (true) {
        const std::size_t newline = text.find('\n', paragraph);
        const std::size_t end = newline == std::string_view::npos ? text.size() : newline;
        std::size_t lineBegin = paragraph, lineEnd = paragraph;
        for (std::size_t i = paragraph; i < end;) {
            std::size_t word = i;
            while (word < end && text[word] == ' ') {
                ++word;
            }
            std::size_t wordEnd = word;
            while (wordEnd < end && text[wordEnd] != ' ') {
                ++wordEnd;
            }
            // The first word of a line is accepted whatever its width, so an overlong word gets
            // its own line instead of being split.
            const bool lineHasWords = lineEnd > lineBegin;
            if (lineHasWords && word < wordEnd &&
                FontMetrics::Width(text.substr(lineBegin, wordEnd - lineBegin), fontPixels) > maxWidth) {
                lines_.push_back({lineBegin, lineEnd});
                lineBegin = word;
            }
            lineEnd = wordEnd;
            i = wordEnd;
        }
        lines_.push_back({lineBegin, lineEnd});
        if (newline == std::string_view::npos) {
            return;
        }
        paragraph = newline + 1;
    }
}

// Splits at the same newlines as BreakLines but never wraps, giving the natural width of a label
// without a fixed one.
float Context::WidestLine(std::string_view text, float fontPixels) const
{
    float widest = 0;
    std::size_t begin = 0;
    while (true) {
        const std::size_t newline = text.find('\n', begin);
        const std::size_t end = newline == std::string_view::npos ? text.size() : newline;
        widest = std::max(widest, FontMetrics::Width(text.substr(begin, end - begin), fontPixels));
        if (newline == std::string_view::npos) {
            return widest;
        }
        begin = newline + 1;
    }
}

} // namespace Engine::GUI
