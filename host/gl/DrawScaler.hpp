/// @class Engine::DrawScaler
/// DrawScaler: how many pixels a page draws per CSS pixel. Never more than `maxRatio` (a phone's x3 costs
/// more than the eye gains over x2), and, while painted frames run long, less: frames are watched in
/// windows of `windowFrames`; a window whose mean frame lasts over `slowShare` of the target steps the
/// scale down, and only `fastWindows` windows in a row under `fastShare` step it back up, twice as many
/// after each step that had to be taken back, so that the scale does not swing between two steps. The
/// window after a change is not judged: the new size has to settle. Never below one pixel per CSS pixel
/// (or the device's own ratio where that is less).
#pragma once

#include <array>
#include <cstddef>

namespace Engine {

class DrawScaler {
public:
    /// How the scaler judges.
    struct Settings {
        /// The most pixels drawn per CSS pixel.
        double maxRatio = 2.0;
        /// Painted frames in one window.
        int windowFrames = 30;
        /// A window slower than this share of the target steps down.
        double slowShare = 1.3;
        /// A window faster than this share of the target counts toward a step up.
        double fastShare = 1.1;
        /// Fast windows in a row that step up, at first.
        int fastWindows = 3;
    };

    /// The shares of the capped ratio the scaler steps through, the full one first.
    static constexpr std::array<double, 5> Steps{1.0, 0.85, 0.7, 0.6, 0.5};

    /// A scaler with the default settings.
    DrawScaler() : DrawScaler(Settings{}) {}
    /// A scaler that judges by `settings`.
    explicit DrawScaler(Settings settings) : settings_(settings), fastWindows_(settings.fastWindows) {}

    /// Pixels to draw per CSS pixel on a device of that ratio.
    double Ratio(double deviceRatio) const;
    /// One frame painted `seconds` after the last, for a target of `targetSeconds`; true when the scale
    /// changed with it.
    bool Painted(double seconds, double targetSeconds);
    /// The step now, an index into Steps.
    std::size_t Step() const { return step_; }

private:
    Settings settings_;
    std::size_t step_ = 0;
    int frames_ = 0;
    double sum_ = 0;
    int fastInARow_ = 0;
    int fastWindows_;
    bool settling_ = false;
    bool steppedUp_ = false;
};

} // namespace Engine
