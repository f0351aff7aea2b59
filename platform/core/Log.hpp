// The engine log: information, warning and error lines. Every line goes to stderr (unless muted) and
// to each registered sink, as given: sinks and tests see the exact text, with no prefix.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Info, Warning, Error };

using LogSink = std::function<void(LogLevel, std::string_view)>;

namespace Log {

void Info(std::string_view line);
void Warning(std::string_view line);
void Error(std::string_view line);
void Write(LogLevel level, std::string_view line);

/// Registers a sink; the returned id removes it again.
int AddSink(LogSink sink);
void RemoveSink(int id);

/// Turns the stderr copy off or on (sinks always receive the line).
void SetStderrEnabled(bool enabled);

} // namespace Log

/// Collects every line written while it lives; tests read them back exactly. Mutes stderr meanwhile.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
        bool operator==(const Line&) const = default;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& Lines() const { return lines_; }
    /// The texts of the lines of one level, in order.
    std::vector<std::string> Texts(LogLevel level) const;
    /// The texts of all lines, in order.
    std::vector<std::string> Texts() const;
    void Clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
    int sink_ = 0;
    bool hadStderr_ = true;
};

} // namespace Engine
