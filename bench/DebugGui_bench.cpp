// One immediate-mode GUI pass of the value watcher, open with 20 rows, against its peer: Dear ImGui building
// the same two-column table (both lay out and record draw commands; neither paints). Allocations are
// counted per pass once warm; the goal is none.
#include "AllocationCounter.hpp"
#include "debug/GUIDebugger.hpp"
#include "platform/gui/GUI.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/loop/Screen.hpp"
#include "platform/storage/Resources.hpp"
#include "platform/ui/EventSystem.hpp"

#include <benchmark/benchmark.h>
#include <imgui/imgui.h>

#include <filesystem>
#include <string>

using namespace Engine;

namespace {

// Keep this a multiple of five: both benchmarks add five kinds of row Rows / 5 times, so 20 gives
// 4 rounds, while 22 would still give 20 rows and overstate the items reported.
constexpr int Rows = 20;

struct Watched {
    int frame = 0;
    float speed = 3.25f;
    bool running = true;
    Vector2 drag{0.5f, -12.75f};
    Vector3 position{1.5f, -2, 123.456f};
};

// The getters capture w by reference: they read its current values, and w must outlive their last
// call.
void Register(Kelvane::GUIDebugger& watcher, Watched& w)
{
    int index = 0;
    for (int i = 0; i < Rows / 5; ++i) {
        watcher.AddInt(
            "Frame", [&w] { return w.frame; }, index);
        // Reading the value also raises it by 0.001, so the row has new text to format; the peer's
        // row does the same.
        watcher.AddFloat(
            "Speed", [&w] { return w.speed += 0.001f; }, index);
        watcher.AddBool(
            "Running", [&w] { return w.running; }, index);
        watcher.AddVector2(
            "Drag", [&w] { return w.drag; }, index);
        watcher.AddVector3(
            "Position", [&w] { return w.position; }, index);
    }
}

// Times whole runtime frames with the watcher open, so the figure includes whatever else a frame
// does.
void BM_WatcherPass20Rows(benchmark::State& state)
{
    Resources::SetAssetsDirectory(std::filesystem::path(SPLITRAIL_SOURCE_DIR) / "assets");
    Runtime runtime;
    Screen::SetSize(1080, 1920);
    Watched watched;
    auto& watcher = Kelvane::GUIDebugger::Instance();
    Register(watcher, watched);
    auto& events = runtime.GetService<EventSystem>();
    // A press and release at one point, 30 short of the width and height set above, is the tap
    // that opens the watcher; the frames after it let the tap take effect and warm up the pass.
    events.PointerDown(0, {1050, 1890});
    events.PointerUp(0, {1050, 1890});
    runtime.RunFrames(3);
    const GUI::DrawList* pass = GUI::LastPass();
    // At least 40 commands, two for each row, must have been recorded; otherwise the loop could
    // time a closed watcher and report it as fast.
    if (!watcher.IsOpened() || pass == nullptr || pass->Commands().size() < 2 * Rows) {
        state.SkipWithError("the watcher did not open");
        return;
    }
    const std::size_t before = AllocationCount();
    for (auto _ : state) {
        ++watched.frame;
        runtime.Frame(1.0f / 60.0f);
    }
    // kAvgIterations divides the count by the iterations, so 500 allocations in 1000 passes read
    // as 0.5.
    state.counters["allocs/pass"] = benchmark::Counter(static_cast<double>(AllocationCount() - before),
                                                       benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(BM_WatcherPass20Rows);

void BM_WatcherPeerDearImGui20Rows(benchmark::State& state)
{
    IMGUI_CHECKVERSION();
    ImGuiContext* context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Keeps ImGui from reading or writing a settings file, so no earlier layout affects the run.
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1080, 1920);
    io.DeltaTime = 1.0f / 60.0f;
    io.Fonts->AddFontDefault();
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // Requesting the pixels builds the font atlas, which must exist before NewFrame as no renderer
    // backend prepares it here; the pixels go unused.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    Watched w;
    // A fixed two-column table with rows of the watcher's cell size is the peer's way to the same layout.
    const auto row = [](const char* label, auto&& value) {
        ImGui::TableNextRow(ImGuiTableRowFlags_None, 72);
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(label);
        ImGui::TableNextColumn();
        value();
    };
    // End is called whatever Begin returns, but EndTable only when BeginTable returned true, as
    // ImGui requires.
    auto pass = [&] {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::Begin("watch", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize);
        if (ImGui::BeginTable("rows", 2, ImGuiTableFlags_Borders | ImGuiTableFlags_SizingFixedFit)) {
            ImGui::TableSetupColumn("label", ImGuiTableColumnFlags_WidthFixed, 144);
            ImGui::TableSetupColumn("value", ImGuiTableColumnFlags_WidthFixed, 144);
            for (int i = 0; i < Rows / 5; ++i) {
                row("Frame", [&] { ImGui::Text("%d", w.frame); });
                row("Speed", [&] { ImGui::Text("%.7G", static_cast<double>(w.speed += 0.001f)); });
                row("Running", [&] { ImGui::TextUnformatted(w.running ? "True" : "False"); });
                row("Drag", [&] {
                    ImGui::TextWrapped("X:%.7G Y:%.7G", static_cast<double>(w.drag.x),
                                       static_cast<double>(w.drag.y));
                });
                row("Position", [&] {
                    ImGui::TextWrapped("X:%.7G Y:%.7G Z:%.7G", static_cast<double>(w.position.x),
                                       static_cast<double>(w.position.y), static_cast<double>(w.position.z));
                });
            }
            ImGui::EndTable();
        }
        ImGui::End();
        ImGui::Render();
    };
    // An auto-sized window and its table settle over their first passes, so those run before the
    // timing.
    for (int i = 0; i < 3; ++i) {
        pass();
    }
    const std::size_t before = AllocationCount();
    for (auto _ : state) {
        ++w.frame;
        pass();
    }
    state.counters["allocs/pass"] = benchmark::Counter(static_cast<double>(AllocationCount() - before),
                                                       benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * Rows);
    // The benchmark library may call this function several times with growing iteration counts,
    // and each call creates its own context.
    ImGui::DestroyContext(context);
}
BENCHMARK(BM_WatcherPeerDearImGui20Rows);

} // namespace
