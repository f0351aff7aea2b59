/*
 * Replays the last GUI pass in command order, so a later command covers an earlier one. Each
 * rectangle becomes a filled quad, and a command of another kind is drawn as text, cut off at its
 * own rectangle.
 */
#include "host/gl/GuiPainter.hpp"

#include "host/gl/ImGuiColor.hpp"
#include "platform/gui/GUI.hpp"

#include <imgui.h>

namespace Engine::GuiPainter {

void Paint(ImDrawList& drawList)
{
    const GUI::DrawList* pass = GUI::LastPass();
    if (pass == nullptr) {
        return;
    }
    ImFont* font = ImGui::GetFont();
    for (const GUI::DrawCommand& command : pass->Commands()) {
        const Rect& r = command.rect;
        const ImVec2 min(r.x, r.y);
        const ImVec2 max(r.x + r.width, r.y + r.height);
        if (command.kind == GUI::DrawCommand::Kind::Rectangle) {
            drawList.AddRectFilled(min, max, ToImColor(command.color));
            continue;
        }
        const std::string_view text = pass->TextOf(command);
        // The true argument intersects with the clip already in force, so text cannot leave the
        // area the list was limited to.
        drawList.PushClipRect(min, max, true);
        drawList.AddText(font, command.fontSize, ImVec2(command.position.x, command.position.y),
                         ToImColor(command.color), text.data(), text.data() + text.size());
        drawList.PopClipRect();
    }
}

} // namespace Engine::GuiPainter
