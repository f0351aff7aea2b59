// The font files of the engine's text: DejaVu Sans from the system's fonts, which the GUI measures text
// with and the window hosts paint labels in. The page's build preloads the files named here.
#pragma once

namespace Engine::FontFiles {

inline constexpr const char* Regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* Bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

} // namespace Engine::FontFiles
