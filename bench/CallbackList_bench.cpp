/*
 * Times one notification reaching 1, 10 or 100 listeners through the engine's callback list, a
 * sigc++ signal and a bare array of function pointers, then a single call through a delegate
 * against one through std::function. Each run subscribes its counters before the timed loop and
 * afterwards hands their total to DoNotOptimize, so the additions stay observable. The
 * multi-listener runs size their counter vector up front and must not resize it later, since the
 * listeners point at its elements.
 */
#include "platform/core/CallbackList.hpp"

#include <benchmark/benchmark.h>
#include <sigc++/sigc++.h>

#include <functional>
#include <vector>

// Every listener does the same trivial work through a member function, so the runs compare dispatch only.
namespace {

struct Counter {
    long total = 0;
    void Add(int v) { total += v; }
};

long Sum(const std::vector<Counter>& counters)
{
    long sum = 0;
    for (const Counter& c : counters) {
        sum += c.total;
    }
    return sum;
}

} // namespace

static void BM_CallbackListInvoke(benchmark::State& state)
{
    std::vector<Counter> counters(static_cast<std::size_t>(state.range(0)));
    Engine::CallbackList<void(int)> list;
    for (Counter& c : counters) {
        list += Engine::Delegate<void(int)>(&c, &Counter::Add);
    }
    for (auto _ : state) {
        list.Invoke(1);
        // A compiler barrier: without it the additions of several passes could be merged into one.
        benchmark::ClobberMemory();
    }
    long sum = Sum(counters);
    benchmark::DoNotOptimize(sum);
}
// The argument is the number of listeners and the time is that of a whole pass, so 300 ns at 100
// listeners means 3 ns a call.
BENCHMARK(BM_CallbackListInvoke)->Arg(1)->Arg(10)->Arg(100);

// The same listeners with the member function named at compile time (Delegate::Bind).
static void BM_CallbackListInvokeBound(benchmark::State& state)
{
    std::vector<Counter> counters(static_cast<std::size_t>(state.range(0)));
    Engine::CallbackList<void(int)> list;
    for (Counter& c : counters) {
        list += Engine::Delegate<void(int)>::Bind<&Counter::Add>(&c);
    }
    for (auto _ : state) {
        list.Invoke(1);
        benchmark::ClobberMemory();
    }
    long sum = Sum(counters);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_CallbackListInvokeBound)->Arg(1)->Arg(10)->Arg(100);

static void BM_SigcSignalEmit(benchmark::State& state)
{
    std::vector<Counter> counters(static_cast<std::size_t>(state.range(0)));
    sigc::signal<void(int)> signal;
    for (Counter& c : counters) {
        // mem_fun refers to c rather than copying it, so the calls land in the counters summed
        // below.
        signal.connect(sigc::mem_fun(c, &Counter::Add));
    }
    for (auto _ : state) {
        signal.emit(1);
        benchmark::ClobberMemory();
    }
    long sum = Sum(counters);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_SigcSignalEmit)->Arg(1)->Arg(10)->Arg(100);

// The limit under any list: a bare loop of indirect calls, one per listener, through plain function
// pointers the compiler cannot see through.
static void AddTo(Counter* counter, int v)
{
    counter->Add(v);
}

static void BM_BareIndirectCalls(benchmark::State& state)
{
    std::vector<Counter> counters(static_cast<std::size_t>(state.range(0)));
    struct Call {
        void (*function)(Counter*, int);
        Counter* counter;
    };
    std::vector<Call> calls;
    for (Counter& c : counters) {
        calls.push_back({&AddTo, &c});
    }
    // Lets the array's address escape, so that with the barrier in each pass the compiler must
    // reload the function pointers and cannot inline AddTo.
    benchmark::DoNotOptimize(calls.data());
    for (auto _ : state) {
        for (const Call& call : calls) {
            call.function(call.counter, 1);
        }
        benchmark::ClobberMemory();
    }
    long sum = Sum(counters);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_BareIndirectCalls)->Arg(1)->Arg(10)->Arg(100);

static void BM_DelegateCall(benchmark::State& state)
{
    Counter counter;
    const Engine::Delegate<void(int)> call(&counter, &Counter::Add);
    for (auto _ : state) {
        call(1);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(counter.total);
}
BENCHMARK(BM_DelegateCall);

static void BM_StdFunctionCall(benchmark::State& state)
{
    Counter counter;
    // bind_front keeps the pointer, so the calls change this counter; any storage the wrapper
    // needs is taken before the timing.
    const std::function<void(int)> call = std::bind_front(&Counter::Add, &counter);
    for (auto _ : state) {
        call(1);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(counter.total);
}
BENCHMARK(BM_StdFunctionCall);
