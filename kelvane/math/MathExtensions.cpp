#include "kelvane/math/MathExtensions.hpp"

#include <limits>

namespace Kelvane::MathExtensions {

float SafeDivide(float a, float b, float defaultValue)
{
    return b == 0.0f ? defaultValue : a / b;
}

int SafeDivide(int a, int b, int defaultValue)
{
    if (b == 0) {
        return defaultValue;
    }
    // The lowest int by −1 overflows (and traps on x86): give the nearest int to the true quotient.
    if (a == std::numeric_limits<int>::min() && b == -1) {
        return std::numeric_limits<int>::max();
    }
    return a / b;
}

} // namespace Kelvane::MathExtensions
