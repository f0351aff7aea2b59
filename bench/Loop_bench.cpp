#include "platform/loop/Runtime.hpp"
#include "platform/loop/Time.hpp"

#include <benchmark/benchmark.h>

#include <functional>

using namespace Engine;

namespace {

class Ticker : public Behaviour {
public:
    int updates = 0;
    int resumes = 0;

    Routine EveryFrame()
    {
        while (true) {
            ++resumes;
            co_await WaitForNextFrame{};
        }
    }

protected:
    void Start() override { StartRoutine("EveryFrame", EveryFrame()); }
    void Update() override { ++updates; }
};

void BM_FrameWith1000Objects(benchmark::State& state)
{
    Runtime runtime;
    for (int i = 0; i < 1000; ++i) {
        runtime.ActiveScene().CreateGameObject("ticker").AddComponent<Ticker>();
    }
    runtime.Frame(1.0f / 60.0f);
    for (auto _ : state) {
        runtime.Frame(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameWith1000Objects);

// One routine resumed by the scheduler each iteration, against its peer: a std::function call doing the same
// work.
void BM_RoutineResume(benchmark::State& state)
{
    Runtime runtime;
    auto& ticker = runtime.ActiveScene().CreateGameObject("ticker").AddComponent<Ticker>();
    ticker.StartRoutine("EveryFrame", ticker.EveryFrame());
    for (auto _ : state) {
        runtime.Routines().ResumeTimed(1e9);
    }
    benchmark::DoNotOptimize(ticker.resumes);
}
BENCHMARK(BM_RoutineResume);

void BM_RoutinePeerStdFunction(benchmark::State& state)
{
    int resumes = 0;
    std::function<void()> step = [&] { ++resumes; };
    benchmark::DoNotOptimize(step);
    for (auto _ : state) {
        step();
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(resumes);
}
BENCHMARK(BM_RoutinePeerStdFunction);

} // namespace
