/*
 * Turns labels into positioned words and then into glyphs in a draw list. Draw gets the label's
 * runs from a cache, Layout breaks them into pieces and lines kept in two reused vectors, and Draw
 * walks those to place each piece by alignment. Pieces point into the cached runs, so they hold
 * only until the cache entry changes or the next Layout. BeginFrame belongs before a frame's
 * draws, since it drops the entries that were not used since its last call.
 */
#include "host/gl/LabelRenderer.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/gui/FontFiles.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/RectTransform.hpp"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <filesystem>

namespace Engine {
namespace {

// Rasterised once at this size; labels scale it to theirs.
constexpr float AtlasFontPixels = 48;
// The built-in pixel font stays crisp at whole multiples of its 13-pixel design size.
constexpr float DefaultFontPixels = 39;
// ASCII and Latin-1 to Latin Extended-A (names), dashes and quotes, the ellipsis, the euro sign and the
// stars.
constexpr ImWchar GlyphRanges[] = {0x0020, 0x017F, 0x2013, 0x2026, 0x20AC, 0x20AC, 0x2605, 0x2606, 0};

// Returns null when the path is no regular file. The error_code overload keeps a failed lookup
// from throwing.
ImFont* LoadFont(const char* path)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return nullptr;
    }
    // ImGui keeps the pointer to the glyph ranges, not a copy, so the array has to outlive the
    // atlas.
    return ImGui::GetIO().Fonts->AddFontFromFileTTF(path, AtlasFontPixels, nullptr, GlyphRanges);
}

// A run of exactly the label's colour already has its alpha, and multiplying again would fade it
// twice. With a label alpha of 0.5, a run in another colour of alpha 1 comes out at 0.5, and a
// plain run stays at 0.5.
ImU32 RunColor(const TextRun& run, Color labelColor)
{
    Color color = run.color;
    // A colour from markup still fades with its label.
    if (color != labelColor) {
        color.a *= labelColor.a;
    }
    return ImGui::ColorConvertFloat4ToU32(
        ImVec4(std::clamp(color.r, 0.0f, 1.0f), std::clamp(color.g, 0.0f, 1.0f),
               std::clamp(color.b, 0.0f, 1.0f), std::clamp(color.a, 0.0f, 1.0f)));
}

// A faint dark copy under each glyph keeps light text readable over a light sky.
ImU32 ShadowOf(ImU32 color)
{
    // The shadow takes 30% of the glyph's own alpha and so fades with it: 255 gives 76.
    const auto alpha = static_cast<ImU32>(((color >> IM_COL32_A_SHIFT) & 0xFF) * 0.3f);
    return IM_COL32(0, 0, 0, alpha);
}

} // namespace

LabelRenderer::LabelRenderer()
{
    regular_ = LoadFont(FontFiles::Regular);
    // Bold is tried only after the regular face loaded, so bold_ stays null with the built-in font
    // and Draw thickens bold runs itself.
    bold_ = regular_ ? LoadFont(FontFiles::Bold) : nullptr;
    if (regular_ == nullptr) {
        ImFontConfig config;
        config.SizePixels = DefaultFontPixels;
        regular_ = ImGui::GetIO().Fonts->AddFontDefault(&config);
    }
    pieces_.reserve(256);
    lines_.reserve(32);
}

void LabelRenderer::BeginFrame()
{
    // Erasing comes before the flags are cleared; the other way round, every entry would go.
    std::erase_if(parsed_, [](const auto& entry) { return !entry.second.seen; });
    for (auto& [label, parsed] : parsed_) {
        parsed.seen = false;
    }
}

// Entries are keyed by the label's address and parsed again when text or colour differ from the
// stored copies. The colour counts because the runs carry colours. The returned reference survives
// later insertions, as unordered_map does not move its elements.
const std::vector<TextRun>& LabelRenderer::RunsOf(const Text& label)
{
    auto [entry, added] = parsed_.try_emplace(&label);
    Parsed& parsed = entry->second;
    if (added || parsed.source != label.text || parsed.color != label.color) {
        parsed.source = label.text;
        parsed.color = label.color;
        parsed.runs = label.Runs();
    }
    parsed.seen = true;
    return parsed.runs;
}

// Fills lines greedily. With maxWidth 100, a word of 60, a space of 5 and a word of 50 reach 115,
// so the second word starts a new line and the first line's width is 60. A word wider than
// maxWidth is not split and overhangs.
void LabelRenderer::Layout(const std::vector<TextRun>& runs, float fontPixels, float maxWidth)
{
    pieces_.clear();
    lines_.clear();
    Line line{0, 0, 0};
    float x = 0;
    bool wrapped = false;
    auto endLine = [&] {
        // Spaces at the end of a line take no room.
        while (line.pieceCount > 0 && pieces_[line.firstPiece + line.pieceCount - 1].text.front() == ' ') {
            // Only the count shrinks. The dropped pieces stay in pieces_, and the next line starts
            // behind them.
            --line.pieceCount;
        }
        const Piece* last = line.pieceCount > 0 ? &pieces_[line.firstPiece + line.pieceCount - 1] : nullptr;
        line.width = last ? last->x + last->width : 0;
        lines_.push_back(line);
        line = {pieces_.size(), 0, 0};
        x = 0;
    };
    for (const TextRun& run : runs) {
        const ImFont* font = run.bold && bold_ ? bold_ : regular_;
        const std::string_view text = run.text;
        std::size_t i = 0;
        while (i < text.size()) {
            if (text[i] == '\n') {
                endLine();
                wrapped = false;
                ++i;
                continue;
            }
            const bool space = text[i] == ' ';
            // A token is either all spaces or free of them, which lets endLine recognise a space
            // piece by its first character.
            std::size_t end = i;
            while (end < text.size() && text[end] != '\n' && (text[end] == ' ') == space) {
                ++end;
            }
            const std::string_view token = text.substr(i, end - i);
            i = end;
            const float width =
                font->CalcTextSizeA(fontPixels, FLT_MAX, 0, token.data(), token.data() + token.size()).x;
            // Without the test for an earlier piece, an overlong word at the start of a line would
            // leave an empty line above it.
            if (!space && line.pieceCount > 0 && x + width > maxWidth) {
                endLine();
                wrapped = true;
            }
            if (space && wrapped && line.pieceCount == 0) {
                continue;
            }
            pieces_.push_back({&run, token, x, width});
            ++line.pieceCount;
            x += width;
        }
    }
    // Closes the last line, so even empty runs give one line.
    endLine();
}

void LabelRenderer::Draw(const Text& label, ImDrawList& drawList, float pixelHeight)
{
    const RectTransform* rectTransform = label.rectTransform();
    if (rectTransform == nullptr || label.text.empty()) {
        return;
    }
    const Canvas* canvas = label.gameObject().GetComponentInParent<Canvas>();
    const float fontPixels = label.fontSize * (canvas ? canvas->ScaleFactor() : 1.0f);
    // Written as a negation so that NaN is turned away along with zero and negative sizes.
    if (!(fontPixels > 0)) {
        return;
    }
    const Rect rect = rectTransform->ScreenRect();
    Layout(RunsOf(label), fontPixels, rect.width);

    // The draw list counts y down from the top; screen rectangles count up from the bottom.
    const float top = pixelHeight - (rect.y + rect.height);
    const float bottom = pixelHeight - rect.y;
    const float blockHeight = fontPixels * static_cast<float>(lines_.size());
    float y = top;
    switch (label.alignment) {
    case TextAnchor::UpperLeft:
    case TextAnchor::UpperCenter:
        y = top;
        break;
    case TextAnchor::MiddleLeft:
    case TextAnchor::MiddleCenter:
        // With top 100, bottom 200 and two lines of 20, y is 130, which leaves 30 above and below.
        // A block taller than the rectangle overhangs equally at both ends.
        y = (top + bottom - blockHeight) * 0.5f;
        break;
    case TextAnchor::LowerCenter:
        y = bottom - blockHeight;
        break;
    }
    const bool centred = label.alignment == TextAnchor::UpperCenter ||
                         label.alignment == TextAnchor::MiddleCenter ||
                         label.alignment == TextAnchor::LowerCenter;
    const float fauxBoldOffset = std::max(1.0f, fontPixels / 24.0f);
    const float shadowOffset = std::max(1.0f, fontPixels / 20.0f);
    for (const Line& line : lines_) {
        const float left = centred ? rect.x + (rect.width - line.width) * 0.5f : rect.x;
        for (std::size_t p = line.firstPiece; p < line.firstPiece + line.pieceCount; ++p) {
            const Piece& piece = pieces_[p];
            const ImU32 color = RunColor(*piece.run, label.color);
            // Has to be the same choice of face as in Layout, or the measured positions would not
            // fit the glyphs.
            const ImFont* font = piece.run->bold && bold_ ? bold_ : regular_;
            const ImVec2 at(left + piece.x, y);
            const char* begin = piece.text.data();
            const char* end = begin + piece.text.size();
            const ImU32 shadow = ShadowOf(color);
            drawList.AddText(font, fontPixels, ImVec2(at.x + shadowOffset, at.y + shadowOffset), shadow,
                             begin, end);
            drawList.AddText(font, fontPixels, at, color, begin, end);
            if (piece.run->bold && bold_ == nullptr) {
                drawList.AddText(font, fontPixels, ImVec2(at.x + fauxBoldOffset, at.y), color, begin, end);
            }
        }
        // The same line step as in blockHeight; a different one would shift the block off its
        // alignment.
        y += fontPixels;
    }
}

} // namespace Engine
