// Analytics: the game's only road to the publisher's analytics SDK. It reorders its own arguments (level
// first) into the SDK's order (completion flag, score, level, extra properties) and waits for nothing.
#pragma once

#include <string_view>

class Analytics {
public:
    static void SendLevelStart(std::string_view level);
    static void SendLevelComplete(std::string_view level, int score, bool levelComplete);
    static void SendLevelComplete(std::string_view level, float score, bool levelComplete);
};
