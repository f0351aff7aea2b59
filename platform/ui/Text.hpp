/// @class Engine::Text
/// Text: the rich-text label of the user interface: a text drawn in its colour inside its object's
/// rectangle. Markup "<b>...</b>" draws bold and "<color=#RRGGBB>...</color>" (or `#RRGGBBAA`) recolours a
/// run; anything else is drawn as written. Labels do not catch the pointer unless asked to.
#pragma once

#include "platform/ui/Graphic.hpp"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// Where a label's text sits in its rectangle.
enum class TextAnchor { UpperLeft, UpperCenter, MiddleLeft, MiddleCenter, LowerCenter };

/// The names a scene file gives the values.
constexpr std::array<std::string_view, 5> EnumNames(TextAnchor)
{
    return {"UpperLeft", "UpperCenter", "MiddleLeft", "MiddleCenter", "LowerCenter"};
}

/// One run of a label's text with the style the markup gives it.
struct TextRun {
    /// The run's text.
    std::string text;
    /// The run's colour.
    Color color;
    /// Whether the run is bold.
    bool bold = false;
    /// Equal when every field is.
    bool operator==(const TextRun&) const = default;
};

class Text : public Graphic {
public:
    /// The label's text, with its markup.
    std::string text;
    /// Canvas units per line.
    float fontSize = 48;
    /// Where the text sits in the rectangle.
    TextAnchor alignment = TextAnchor::MiddleCenter;

    Text() { raycastTarget = false; }

    /// The fields the scene file sets.
    template <class V> void Reflect(V& v)
    {
        Graphic::Reflect(v);
        v("text", text);
        v("fontSize", fontSize);
        v("alignment", alignment);
    }

    /// The text split into styled runs, markup removed; a line break ends nothing (runs keep it).
    std::vector<TextRun> Runs() const { return ParseRichText(text, color); }
    /// The text without markup.
    std::string PlainText() const;

    /// The text split into styled runs, starting from the base colour.
    static std::vector<TextRun> ParseRichText(std::string_view text, Color base);
};

} // namespace Engine
