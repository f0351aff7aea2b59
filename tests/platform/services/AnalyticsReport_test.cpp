/*
 * Pins the one-line JSON form of a report and the way back from it. Started and Finished build
 * reports, ToJsonLine writes one, and FromJsonLine returns an optional that stays empty for a line
 * it does not accept, so a bad line is no exception. The tests fix the text exactly, then the
 * round trip, then what happens to broken text.
 */
#include "platform/services/AnalyticsReport.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace Engine;

TEST(AnalyticsReport, LinesHoldTheArgumentsInTheSdkOrder)
{
    EXPECT_EQ(AnalyticsReport::Started("12").ToJsonLine(), R"({"event":"GameStarted","level":"12"})");
    EXPECT_EQ(AnalyticsReport::Finished(true, 0.0f, "1").ToJsonLine(),
              R"({"event":"GameFinished","levelComplete":true,"score":0.0,"level":"1","properties":{}})");
    EXPECT_EQ(
        AnalyticsReport::Finished(false, 0.1f, "8", {{"mode", "a \"b\"\n"}}).ToJsonLine(),
        R"({"event":"GameFinished","levelComplete":false,"score":0.1,"level":"8","properties":{"mode":"a \"b\"\n"}})");
    // JSON has no number for NaN, so the score goes out as null.
    EXPECT_EQ(AnalyticsReport::Finished(false, std::nanf(""), "2").ToJsonLine(),
              R"({"event":"GameFinished","levelComplete":false,"score":null,"level":"2","properties":{}})");
}

TEST(AnalyticsReport, ReadsBackWhatItWritesAndNothingElse)
{
    const AnalyticsReport reports[] = {
        AnalyticsReport::Started("1"),
        AnalyticsReport::Finished(true, 12.5f, "3", {{"a", "1"}, {"b", "two"}}),
        AnalyticsReport::Finished(false, -0.25f, "", {}),
    };
    for (const AnalyticsReport& report : reports) {
        EXPECT_EQ(AnalyticsReport::FromJsonLine(report.ToJsonLine()), report) << report.ToJsonLine();
    }
    // Infinity is written as null too and comes back as NaN. NaN does not equal itself, so this
    // report cannot join the equality loop above.
    const auto notANumber =
        AnalyticsReport::FromJsonLine(AnalyticsReport::Finished(true, INFINITY, "4").ToJsonLine());
    ASSERT_TRUE(notANumber);
    EXPECT_TRUE(std::isnan(notANumber->score));

    for (const char* bad :
         {"", "{", "[]", R"({"event":"GameStarted"})", R"({"event":"GameStarted","level":1})",
          R"({"event":"Other","level":"1"})", R"({"event":"GameFinished","level":"1"})",
          R"({"event":"GameFinished","levelComplete":1,"score":0,"level":"1","properties":{}})",
          R"({"event":"GameFinished","levelComplete":true,"score":0,"level":"1","properties":{"a":1}})",
          R"({"event":"GameFinished","levelComplete":true,"score":0.0,"level":"1","prop)"}) {
        EXPECT_FALSE(AnalyticsReport::FromJsonLine(bad)) << bad;
    }
}

TEST(AnalyticsReport, TextThatIsNotUtf8IsReplacedRatherThanLost)
{
    // The byte 0xff cannot occur in UTF-8. It reads back as EF BF BD, the encoding of the
    // replacement character U+FFFD.
    const std::string line = AnalyticsReport::Started("1\xff").ToJsonLine();
    const auto back = AnalyticsReport::FromJsonLine(line);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->level, "1\xEF\xBF\xBD");
}
