/// @namespace Engine::GuiPainter
/// GuiPainter: paints the commands of the runtime's latest immediate-mode GUI pass into a Dear ImGui draw
/// list, on top of what the list holds, with the context's current font (the labels' face, so the widths
/// the layout measured hold). Call inside that context's frame; draws nothing when the GUI went unused.
#pragma once

struct ImDrawList;

namespace Engine::GuiPainter {

/// Draws the GUI's draw list with GL.
void Paint(ImDrawList& drawList);

} // namespace Engine::GuiPainter
