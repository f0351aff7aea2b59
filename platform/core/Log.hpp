/// @namespace Engine::Log
/// The engine log: information, warning and error lines. Every line goes to stderr (unless muted) and
/// to each registered sink, as given: sinks and tests see the exact text, with no prefix.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

/// A log line's level.
enum class LogLevel { Info, Warning, Error };

/// Receives every line with its level.
using LogSink = std::function<void(LogLevel, std::string_view)>;

namespace Log {

/// Writes an information line.
void Info(std::string_view line);
/// Writes a warning line.
void Warning(std::string_view line);
/// Writes an error line.
void Error(std::string_view line);
/// Writes a line of the given level.
void Write(LogLevel level, std::string_view line);

/// Registers a sink; the returned id removes it again.
int AddSink(LogSink sink);
/// Removes the sink AddSink returned the id of; an unknown id is ignored.
void RemoveSink(int id);

/// Turns the stderr copy off or on (sinks always receive the line).
void SetStderrEnabled(bool enabled);

} // namespace Log

/// Collects every line written while it lives; tests read them back exactly. Mutes stderr meanwhile.
class LogCapture {
public:
    /// One captured line.
    struct Line {
        /// The line's level.
        LogLevel level;
        /// The line's text, exactly as written.
        std::string text;
        /// Equal when level and text are.
        bool operator==(const Line&) const = default;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// Every captured line, in order.
    const std::vector<Line>& Lines() const { return lines_; }
    /// The texts of the lines of one level, in order.
    std::vector<std::string> Texts(LogLevel level) const;
    /// The texts of all lines, in order.
    std::vector<std::string> Texts() const;
    /// Forgets the lines captured so far.
    void Clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
    int sink_ = 0;
    bool hadStderr_ = true;
};

} // namespace Engine
