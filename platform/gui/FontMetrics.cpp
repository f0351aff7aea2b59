#include "platform/gui/FontMetrics.hpp"

#include "platform/gui/FontFiles.hpp"

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

// Private to this file (the desktop host's GUI library carries its own copy); the parts not called here
// would only warn.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace Engine::GUI::FontMetrics {
namespace {

constexpr float FixedAdvance = 0.55f;
constexpr char32_t Replacement = '?';

/// Advances per pixel of line height; a table for Latin text, the font for anything else.
class Advances {
public:
    Advances()
    {
        table_.fill(FixedAdvance);
        std::ifstream file(FontFiles::Regular, std::ios::binary);
        data_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        const auto* bytes = reinterpret_cast<const unsigned char*>(data_.data());
        if (data_.empty() || !stbtt_InitFont(&font_, bytes, stbtt_GetFontOffsetForIndex(bytes, 0))) {
            data_.clear();
            return;
        }
        scale_ = stbtt_ScaleForPixelHeight(&font_, 1.0f);
        fromFont_ = true;
        for (char32_t c = 0; c < table_.size(); ++c) {
            table_[c] = Lookup(c);
        }
    }

    float Of(char32_t c) const
    {
        if (c < table_.size()) {
            return table_[c];
        }
        return fromFont_ ? Lookup(c) : FixedAdvance;
    }
    bool FromFont() const { return fromFont_; }

private:
    float Lookup(char32_t c) const
    {
        const int glyph = stbtt_FindGlyphIndex(&font_, static_cast<int>(c == '\t' ? ' ' : c));
        // A glyph the face lacks is drawn as the replacement mark.
        const int drawn = glyph != 0 ? glyph : stbtt_FindGlyphIndex(&font_, Replacement);
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&font_, drawn, &advance, &bearing);
        return static_cast<float>(advance) * scale_;
    }

    std::vector<char> data_;
    stbtt_fontinfo font_{};
    float scale_ = 0;
    bool fromFont_ = false;
    std::array<float, 0x180> table_{};
};

const Advances& Metrics()
{
    static const Advances advances;
    return advances;
}

/// The next code point of UTF-8 text at i, moving i past it; a broken sequence reads as one replacement.
char32_t Next(std::string_view text, std::size_t& i)
{
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) {
        return lead;
    }
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0) {
        return Replacement;
    }
    char32_t code = lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            return Replacement;
        }
        code = (code << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    return code;
}

} // namespace

float Width(std::string_view text, float fontPixels)
{
    const Advances& advances = Metrics();
    float width = 0;
    for (std::size_t i = 0; i < text.size();) {
        width += advances.Of(Next(text, i));
    }
    return width * fontPixels;
}

bool FromFontFile()
{
    return Metrics().FromFont();
}

} // namespace Engine::GUI::FontMetrics
