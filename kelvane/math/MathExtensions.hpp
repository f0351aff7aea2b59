/// @namespace Kelvane::MathExtensions
/// MathExtensions: division that falls back to a given value instead of failing on a zero divisor.
/// Int division truncates toward zero; the one quotient no int holds (the lowest int by −1) saturates.
#pragma once

namespace Kelvane::MathExtensions {

/// a / b, or defaultValue when b is 0 or −0.
float SafeDivide(float a, float b, float defaultValue = 0.0f);
/// a / b truncated toward zero, or defaultValue when b is 0.
int SafeDivide(int a, int b, int defaultValue = 0);

} // namespace Kelvane::MathExtensions
