/*
 * Builds one rich-text line from a colour and a message and hands it to the engine's information
 * log. The overload with an engine object drops it and forwards to the plain one, where red, green
 * and blue each pass through ToByte and AppendHexByte.
 */
#include "kelvane/extensions/DebugExtensions.hpp"

#include "platform/core/Log.hpp"

#include <cmath>

namespace Kelvane::DebugExtensions {

namespace {

// Out-of-range channels are clamped and NaN counts as 0, so the markup always has six digits.
int ToByte(float channel)
{
    if (!(channel > 0.0f)) {
        return 0;
    }
    // Rounds to the nearest step: 0.5 gives 127.5, then 128, written as 80.
    return channel >= 1.0f ? 255 : static_cast<int>(std::lround(channel * 255.0f));
}

void AppendHexByte(std::string& text, int byte)
{
    constexpr std::string_view Digits = "0123456789ABCDEF";
    text += Digits[static_cast<std::size_t>(byte >> 4)];
    text += Digits[static_cast<std::size_t>(byte & 0xF)];
}

} // namespace

void Log(LogText message, Engine::Color color)
{
    std::string line = "<color=#";
    // 7 covers the six digits and '>', 8 the closing tag.
    line.reserve(line.size() + 7 + message.View().size() + 8);
    AppendHexByte(line, ToByte(color.r));
    AppendHexByte(line, ToByte(color.g));
    AppendHexByte(line, ToByte(color.b));
    line += '>';
    line += message.View();
    line += "</color>";
    Engine::Log::Info(line);
}

void Log(const Engine::Object& /*c*/, LogText message, Engine::Color color)
{
    Log(message, color);
}

} // namespace Kelvane::DebugExtensions
