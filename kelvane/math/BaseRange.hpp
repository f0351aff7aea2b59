/// @file
/// BaseRange<T>: the common shape of the value ranges, records a component keeps as fields so that a
/// designer sets both bounds. Nothing checks that min is not above max; each operation says what it then
/// does. Random draws come from the engine's global generator.
#pragma once

namespace Kelvane {

/// The bounds and operations every value range shares.
template <class T> class BaseRange {
public:
    /// Lower bound, as the designer set it.
    T min{};
    /// Upper bound, as the designer set it.
    T max{};

    virtual ~BaseRange() = default;

    /// The point at time (clamped to 0..1) from min to max.
    virtual T Get(float time) const = 0;
    /// A random value within the bounds.
    virtual T Get() const = 0;
    /// min below min, else max above max, else val (the lower bound is tested first).
    virtual T Clamp(T val) const = 0;
    /// Clamp, written back into val.
    virtual void ClampInPlace(T& val) const = 0;
    /// Strictly between the bounds (every component, for vectors).
    virtual bool IsInRangeExclusive(T val) const = 0;
    /// Between or on the bounds (every component, for vectors).
    virtual bool IsInRangeInclusive(T val) const = 0;

protected:
    BaseRange() = default;
    /// A range from min to max, taken as given.
    BaseRange(T min, T max) : min(min), max(max) {}
    /// Copies both bounds.
    BaseRange(const BaseRange&) = default;
    /// Copies both bounds.
    BaseRange& operator=(const BaseRange&) = default;
};

} // namespace Kelvane
