/// @namespace Kelvane::DebugExtensions
/// DebugExtensions: information lines in a chosen colour, as rich-text markup
/// "<color=#RRGGBB>message</color>" (alpha is dropped; channels are clamped to 0..1 and rounded to 0..255).
/// The receiver of every form only lets the call read as an extension on that object; it is not used.
#pragma once

#include "platform/core/Object.hpp"
#include "platform/math/Color.hpp"

#include <concepts>
#include <string>
#include <string_view>

namespace Kelvane::DebugExtensions {

/// The message text; a null C string stands for the empty text.
class LogText {
public:
    /// Viewed, not copied: the text must outlive the call.
    LogText(std::string_view text) : text_(text) {}
    /// A null pointer reads as the empty text.
    LogText(const char* text) : text_(text ? std::string_view(text) : std::string_view()) {}
    /// Viewed, not copied.
    LogText(const std::string& text) : text_(text) {}
    /// The message text.
    std::string_view View() const { return text_; }

private:
    std::string_view text_;
};

/// On the engine's log, without a receiver.
void Log(LogText message, Engine::Color color);
/// On any engine object.
void Log(const Engine::Object& c, LogText message, Engine::Color color);
/// On any other value at all.
template <class T>
requires(!std::derived_from<T, Engine::Object>) void Log(const T& /*c*/, LogText message, Engine::Color color)
{
    Log(message, color);
}

} // namespace Kelvane::DebugExtensions
