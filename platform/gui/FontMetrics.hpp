/// @namespace Engine::GUI::FontMetrics
/// FontMetrics: how wide the immediate-mode GUI's text is, so that layout can wrap and place it without a
/// device. It reads the advances of DejaVu Sans, the face the desktop host paints with, scaled so that a
/// font size is the height of one line (as hosts size their fonts); where that file is missing every glyph
/// advances 0.55 of the size. Loaded once, on first use; main thread.
#pragma once

#include <string_view>

namespace Engine::GUI::FontMetrics {

/// Width in pixels of one line of UTF-8 text at fontPixels per line (no kerning, as hosts draw it).
float Width(std::string_view text, float fontPixels);
/// Whether the widths come from the font file rather than the fixed advance.
bool FromFontFile();

} // namespace Engine::GUI::FontMetrics
