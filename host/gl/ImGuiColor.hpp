/// @file
/// ImGuiColor: our colours as Dear ImGui's packed ones, for the painters that draw into an ImGui draw
/// list. Channels outside 0..1 are clamped, as the packing would otherwise wrap them.
#pragma once

#include "platform/math/Color.hpp"

#include <imgui.h>

#include <algorithm>

namespace Engine {

/// The colour as packed RGBA bytes.
inline ImU32 ToImColor(Color color)
{
    return ImGui::ColorConvertFloat4ToU32(
        ImVec4(std::clamp(color.r, 0.0f, 1.0f), std::clamp(color.g, 0.0f, 1.0f),
               std::clamp(color.b, 0.0f, 1.0f), std::clamp(color.a, 0.0f, 1.0f)));
}

} // namespace Engine
