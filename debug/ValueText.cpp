/*
 * Appends values as text to the caller's buffer without clearing it. Floats and vector axes share
 * AppendGeneral, which writes a point; AppendFloat alone then swaps in the global locale's
 * separator. Vectors skip that step, so their text is the same under every locale.
 */
#include "debug/ValueText.hpp"

#include <cmath>
#include <locale>

namespace Kelvane::ValueText {
namespace {

/// The number in the general format, seven significant digits, a point as separator.
void AppendGeneral(std::string& out, float value)
{
    // NaN and infinities are spelled out here because the G format would write "NAN" and "INF".
    if (std::isnan(value)) {
        out.append("NaN");
    } else if (std::isinf(value)) {
        out.append(value < 0 ? "-Infinity" : "Infinity");
    } else {
        // Large values switch to an exponent: 12345678 gives "1.234568E+07".
        fmt::format_to(std::back_inserter(out), "{:.7G}", value);
    }
}

} // namespace

void AppendBool(std::string& out, bool value)
{
    out.append(value ? "True" : "False");
}

void AppendInt(std::string& out, int value)
{
    fmt::format_to(std::back_inserter(out), "{}", value);
}

void AppendFloat(std::string& out, float value)
{
    // Marks where this number begins, so points in text already in the buffer stay untouched.
    const std::size_t start = out.size();
    AppendGeneral(out, value);
    // Only the separator follows the culture: the general format groups no digits.
    const char separator = std::use_facet<std::numpunct<char>>(std::locale()).decimal_point();
    if (separator != '.') {
        for (std::size_t i = start; i < out.size(); ++i) {
            if (out[i] == '.') {
                out[i] = separator;
            }
        }
    }
}

void AppendInvariantFloat(std::string& out, float value)
{
    AppendGeneral(out, value);
}

void AppendVector(std::string& out, Engine::Vector2 value)
{
    out.append("X:");
    AppendGeneral(out, value.x);
    out.append(" Y:");
    AppendGeneral(out, value.y);
}

void AppendVector(std::string& out, Engine::Vector3 value)
{
    out.append("X:");
    AppendGeneral(out, value.x);
    out.append(" Y:");
    AppendGeneral(out, value.y);
    out.append(" Z:");
    AppendGeneral(out, value.z);
}

} // namespace Kelvane::ValueText
