/// @enum DebugState
/// DebugState: whether the debug panel's gizmo objects are shown (On: active, Off: inactive).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

enum class DebugState : std::int32_t { On = 0, Off = 1 };

constexpr std::array<std::string_view, 2> EnumNames(DebugState)
{
    return {"On", "Off"};
}

/// The member's name as declared: "On" or "Off".
constexpr std::string_view ToString(DebugState state)
{
    return state == DebugState::On ? "On" : "Off";
}
