/*
 * Checks that log lines reach their listeners unchanged, in order and with their level, and that a
 * removed sink gets no more of them.
 */
#include "platform/core/Log.hpp"

#include <gtest/gtest.h>

using namespace Engine;

TEST(Log, CaptureReadsLinesExactlyWithTheirLevels)
{
    LogCapture capture;
    Log::Info("Level Win!");
    Log::Warning("careful");
    Log::Error("broken: data.json");
    EXPECT_EQ(capture.Texts(), (std::vector<std::string>{"Level Win!", "careful", "broken: data.json"}));
    // Passing a level keeps only the lines of that level.
    EXPECT_EQ(capture.Texts(LogLevel::Error), std::vector<std::string>{"broken: data.json"});
    EXPECT_EQ(capture.Lines()[1].level, LogLevel::Warning);
}

TEST(Log, RemovedSinkHearsNothingMore)
{
    LogCapture capture;
    int heard = 0;
    int id = Log::AddSink([&](LogLevel, std::string_view) { ++heard; });
    Log::Info("one");
    Log::RemoveSink(id);
    Log::Info("two");
    EXPECT_EQ(heard, 1);
    // Only the sink with this id was removed; the capture still received both lines.
    EXPECT_EQ(capture.Lines().size(), 2u);
}
