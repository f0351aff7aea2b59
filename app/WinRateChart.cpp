#include "app/WinRateChart.hpp"

#include "app/ChartCanvas.hpp"
#include "host/desktop/Screenshot.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr int Width = 960;
constexpr int Height = 540;
constexpr int Left = 70;
constexpr int Right = 30;
constexpr int Top = 50;
constexpr int Bottom = 60;

constexpr Rgb Observed{40, 100, 220};
constexpr Rgb Predicted{235, 140, 20};
constexpr Rgb Ink{40, 40, 40};
constexpr Rgb Grid{220, 220, 220};

} // namespace

bool WriteWinRateChart(const std::filesystem::path& file, const std::map<int, double>& observed,
                       const std::map<int, double>& predicted)
{
    ChartCanvas canvas(Width, Height);
    int last = 1;
    for (const auto* series : {&observed, &predicted}) {
        if (!series->empty()) {
            last = std::max(last, series->rbegin()->first);
        }
    }
    const double plotWidth = Width - Left - Right;
    const double plotHeight = Height - Top - Bottom;
    const auto x = [&](int level) {
        return Left + plotWidth * (last == 1 ? 0.5 : double(level - 1) / (last - 1));
    };
    const auto y = [&](double rate) { return Top + plotHeight * (1.0 - std::clamp(rate, 0.0, 1.0)); };
    for (int percent = 0; percent <= 100; percent += 25) {
        canvas.Line(Left, y(percent / 100.0), Width - Right, y(percent / 100.0), percent == 0 ? Ink : Grid,
                    1);
        const std::string label = std::to_string(percent) + "%";
        canvas.Text(Left - 12 - static_cast<int>(label.size()) * 12, static_cast<int>(y(percent / 100.0)) - 7,
                    label, Ink);
    }
    canvas.Line(Left, Top, Left, Height - Bottom, Ink, 1);
    const int tick = last <= 20 ? 1 : 5;
    for (int level = 1; level <= last; ++level) {
        if (level == 1 || level % tick == 0) {
            const std::string label = std::to_string(level);
            canvas.Text(static_cast<int>(x(level)) - static_cast<int>(label.size()) * 6, Height - Bottom + 10,
                        label, Ink);
        }
    }
    canvas.Text(Width / 2 - 30, Height - 24, "LEVEL", Ink);
    canvas.Text(Left, 14, "FIRST-TRY WIN %", Ink);
    canvas.Disc(Width - 300, 21, 6, Observed);
    canvas.Text(Width - 285, 14, "OBSERVED", Ink);
    canvas.Disc(Width - 160, 21, 6, Predicted);
    canvas.Text(Width - 145, 14, "PREDICTED", Ink);
    const auto draw = [&](const std::map<int, double>& series, Rgb color, bool dashed) {
        const std::pair<const int, double>* previous = nullptr;
        for (const auto& point : series) {
            if (previous) {
                canvas.Line(x(previous->first), y(previous->second), x(point.first), y(point.second), color,
                            3, dashed);
            }
            previous = &point;
        }
        for (const auto& [level, rate] : series) {
            canvas.Disc(static_cast<int>(x(level)), static_cast<int>(y(rate)), 5, color);
        }
    };
    draw(predicted, Predicted, true);
    draw(observed, Observed, false);
    Engine::Screenshot shot;
    shot.width = Width;
    shot.height = Height;
    for (std::size_t at = 0; at < canvas.Pixels().size(); at += 3) {
        shot.rgba.insert(shot.rgba.end(),
                         {canvas.Pixels()[at], canvas.Pixels()[at + 1], canvas.Pixels()[at + 2], 255});
    }
    return shot.WritePng(file);
}
