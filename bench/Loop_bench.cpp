/*
 * Times a whole engine frame over 1000 ticking objects, then the resuming of 1 or 16 coroutines by
 * the scheduler. Two peers do the same work, one increment per item, through std::function calls
 * and through bare coroutine handles. Comparing the three per item separates the scheduler's share
 * from the cost of the coroutine switch itself.
 */
#include "platform/loop/Runtime.hpp"
#include "platform/loop/Time.hpp"

#include <benchmark/benchmark.h>

#include <coroutine>
#include <exception>
#include <functional>
#include <vector>

using namespace Engine;

namespace {

class Ticker : public Behaviour {
public:
    int updates = 0;
    int resumes = 0;

    // Never finishes, so it can be resumed for as long as a benchmark runs. The count goes up
    // before the wait, so one resume adds exactly one.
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
    // One untimed frame takes the first-time work, such as Start, out of the measurement.
    runtime.Frame(1.0f / 60.0f);
    for (auto _ : state) {
        runtime.Frame(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameWith1000Objects);

// `count` routines resumed by one pass of the scheduler, against their peer: as many std::function calls
// doing the same work. Items are resumes (calls).
void BM_RoutineResume(benchmark::State& state)
{
    Runtime runtime;
    std::vector<Ticker*> tickers;
    for (int i = 0; i < state.range(0); ++i) {
        auto& ticker = runtime.ActiveScene().CreateGameObject("ticker").AddComponent<Ticker>();
        // No frame is run in this benchmark, so the routine is started by hand instead of being
        // left to Start.
        ticker.StartRoutine("EveryFrame", ticker.EveryFrame());
        tickers.push_back(&ticker);
    }
    for (auto _ : state) {
        runtime.Routines().ResumeTimed(1e9);
    }
    benchmark::DoNotOptimize(tickers.front()->resumes);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RoutineResume)->Arg(1)->Arg(16);

void BM_RoutinePeerStdFunction(benchmark::State& state)
{
    std::vector<int> resumes(static_cast<std::size_t>(state.range(0)));
    std::vector<std::function<void()>> steps;
    for (int& count : resumes) {
        steps.emplace_back([&count] { ++count; });
    }
    // Keeps the compiler from assuming what the functions hold, so the calls stay indirect.
    benchmark::DoNotOptimize(steps);
    for (auto _ : state) {
        for (const auto& step : steps) {
            step();
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(resumes);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RoutinePeerStdFunction)->Arg(1)->Arg(16);

// The floor under a routine resume: the same coroutine bodies resumed straight from a list of handles,
// with no scheduler around them.
struct Bare {
    struct promise_type {
        Bare get_return_object() { return Bare{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        // The body does not run on creation; the first resume takes it to its first co_await, so n
        // resumes leave the count at n.
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    // Bare has no destructor, so copying the handle out of a temporary is fine, and whoever holds
    // it must destroy it once.
    std::coroutine_handle<promise_type> handle;
};

// The coroutine frame keeps the reference, so the counted int must stay in place until the last
// resume.
Bare Counting(int& count)
{
    while (true) {
        ++count;
        co_await std::suspend_always{};
    }
}

void BM_RoutinePeerBareResume(benchmark::State& state)
{
    std::vector<int> resumes(static_cast<std::size_t>(state.range(0)));
    std::vector<std::coroutine_handle<>> handles;
    for (int& count : resumes) {
        handles.push_back(Counting(count).handle);
    }
    for (auto _ : state) {
        for (const auto handle : handles) {
            handle.resume();
        }
        benchmark::ClobberMemory();
    }
    // The bodies loop forever and never free their own frames. Each is suspended at its co_await
    // here, as destroy requires.
    for (const auto handle : handles) {
        handle.destroy();
    }
    benchmark::DoNotOptimize(resumes);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RoutinePeerBareResume)->Arg(1)->Arg(16);

} // namespace
