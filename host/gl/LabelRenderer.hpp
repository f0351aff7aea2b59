/// @class Engine::LabelRenderer
/// LabelRenderer: lays out and draws the user interface's Text labels into a Dear ImGui draw list. The
/// text wraps at spaces to its rectangle's width, lines stack by the label's font size (canvas units
/// times the canvas scale), and the block sits in the rectangle by the label's alignment; it is not cut
/// off at the rectangle's edges. Bold runs use a bold face; a faint shadow keeps light text readable. Fonts:
/// DejaVu Sans where the system has it, else ImGui's built-in one drawn twice for bold. Needs the ImGui
/// context current that it was made in; parsed markup is kept per label until its text or colour changes.
#pragma once

#include "platform/math/Color.hpp"
#include "platform/ui/Text.hpp"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct ImDrawList;
struct ImFont;

namespace Engine {

class LabelRenderer {
public:
    /// Adds the fonts to the current ImGui context's atlas (before its texture is built).
    LabelRenderer();

    /// Starts a frame: labels not drawn since the last call are forgotten.
    void BeginFrame();
    /// Adds a text component's label to the draw list at the given pixel height.
    void Draw(const Text& label, ImDrawList& drawList, float pixelHeight);

private:
    struct Parsed {
        std::string source;
        Color color;
        std::vector<TextRun> runs;
        bool seen = false;
    };
    struct Piece {
        const TextRun* run;
        std::string_view text;
        float x;
        float width;
    };
    struct Line {
        std::size_t firstPiece;
        std::size_t pieceCount;
        float width;
    };

    const std::vector<TextRun>& RunsOf(const Text& label);
    void Layout(const std::vector<TextRun>& runs, float fontPixels, float maxWidth);

    ImFont* regular_ = nullptr;
    ImFont* bold_ = nullptr;
    std::unordered_map<const Text*, Parsed> parsed_;
    std::vector<Piece> pieces_;
    std::vector<Line> lines_;
};

} // namespace Engine
