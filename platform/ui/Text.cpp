/*
 * Splits marked-up text into styled runs in one pass from left to right. Characters gather in a
 * buffer that is flushed as a run whenever a tag is accepted, and PlainText joins those runs
 * again.
 */
#include "platform/ui/Text.hpp"

#include "platform/scene/ComponentRegistry.hpp"

#include <charconv>

SPLITRAIL_COMPONENT(Engine::Text)

namespace Engine {
namespace {

// Writes the colour only on success, so a bad digit leaves it untouched.
bool ParseHexColor(std::string_view hex, Color& color)
{
    if (hex.size() != 6 && hex.size() != 8) {
        return false;
    }
    // Alpha stays 1 when only six digits are given.
    float channels[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < hex.size() / 2; ++i) {
        unsigned value = 0;
        const char* first = hex.data() + i * 2;
        auto [end, error] = std::from_chars(first, first + 2, value, 16);
        // Parsing stops at the first non-hex character, so "1G" ends early and is refused.
        if (error != std::errc() || end != first + 2) {
            return false;
        }
        channels[i] = static_cast<float>(value) / 255.0f;
    }
    color = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

} // namespace

std::vector<TextRun> Text::ParseRichText(std::string_view text, Color base)
{
    std::vector<TextRun> runs;
    // The base colour stays at the bottom, since a closing tag pops only above it; back() is thus
    // always valid.
    std::vector<Color> colors{base};
    int bold = 0;
    std::string current;
    // Must run before the style changes, or gathered text would take the new style.
    auto flush = [&] {
        if (!current.empty()) {
            runs.push_back({current, colors.back(), bold > 0});
            current.clear();
        }
    };
    std::size_t i = 0;
    while (i < text.size()) {
        const std::string_view rest = text.substr(i);
        Color parsed;
        if (rest.starts_with("<b>")) {
            flush();
            ++bold;
            i += 3;
        } else if (rest.starts_with("</b>") && bold > 0) {
            flush();
            --bold;
            i += 4;
        } else if (rest.starts_with("<color=#") && rest.find('>') != std::string_view::npos &&
                   ParseHexColor(rest.substr(8, rest.find('>') - 8), parsed)) {
            flush();
            colors.push_back(parsed);
            i += rest.find('>') + 1;
        } else if (rest.starts_with("</color>") && colors.size() > 1) {
            flush();
            colors.pop_back();
            i += 8;
        } else {
            // Refused tags and unmatched closing tags land here and are kept as text, one
            // character at a time.
            current += text[i];
            ++i;
        }
    }
    flush();
    return runs;
}

std::string Text::PlainText() const
{
    std::string plain;
    for (const TextRun& run : Runs()) {
        plain += run.text;
    }
    return plain;
}

} // namespace Engine
