// The debug value watcher: rows of values fetched every frame and shown over the game (the square in
// the top-right corner opens them). Game code adds rows through the watcher's instance.
#include "debug/GUIDebugger.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/loop/Time.hpp"

#include <cstdio>

using namespace Engine;

int main()
{
    Runtime runtime;
    GameObject& player = GameObject::Create("Player");

    auto& watcher = Kelvane::GUIDebugger::Instance();
    int frameRow = -1;
    int heightRow = -1;
    watcher.AddInt(
        "Frame", [] { return Time::FrameCount(); }, frameRow);
    watcher.AddVector3(
        "Position", [&player] { return player.transform().Position(); }, heightRow);
    runtime.RunFrames(10);
    std::printf("%d rows (frame row %d, position row %d), open: %s\n", watcher.RowCount(), frameRow,
                heightRow, watcher.IsOpened() ? "yes" : "no");
    watcher.Remove(frameRow);
    return watcher.RowCount() == 1 ? 0 : 1;
}
