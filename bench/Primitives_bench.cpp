#include "primitives/Message.hpp"
#include "primitives/Value.hpp"

#include <benchmark/benchmark.h>
#include <sigc++/sigc++.h>

#include <vector>

// The primitives against their nearest libsigc++ peers. Every listener does the same trivial work through a
// member function, so the runs compare dispatch (and, for the value holders, the change test) only.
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

// The peer of Value<int>: current and previous value, and a signal emitted when a set changes the value.
struct SigcValue {
    int currentValue = 0;
    int previousValue = 0;
    sigc::signal<void(int)> set;

    void Set(int value)
    {
        previousValue = currentValue;
        currentValue = value;
        if (!set.empty() && previousValue != currentValue) {
            set.emit(currentValue);
        }
    }
};

} // namespace

static void BM_MessageSend(benchmark::State& state)
{
    std::vector<Counter> counters(static_cast<std::size_t>(state.range(0)));
    Message<int> message;
    for (Counter& c : counters) {
        message.AddListener({&c, &Counter::Add});
    }
    for (auto _ : state) {
        message.Send(1);
        benchmark::ClobberMemory();
    }
    long sum = Sum(counters);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_MessageSend)->Arg(1)->Arg(10)->Arg(100);

static void BM_SigcMessageSend(benchmark::State& state)
{
    std::vector<Counter> counters(static_cast<std::size_t>(state.range(0)));
    sigc::signal<void(int)> signal;
    for (Counter& c : counters) {
        signal.connect(sigc::mem_fun(c, &Counter::Add));
    }
    for (auto _ : state) {
        signal.emit(1);
        benchmark::ClobberMemory();
    }
    long sum = Sum(counters);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_SigcMessageSend)->Arg(1)->Arg(10)->Arg(100);

// Every set changes the value, so every set notifies.
static void BM_ValueSet(benchmark::State& state)
{
    std::vector<Counter> counters(static_cast<std::size_t>(state.range(0)));
    Value<int> value;
    for (Counter& c : counters) {
        value.AddChangeListener({&c, &Counter::Add});
    }
    int next = 0;
    for (auto _ : state) {
        value.Set(++next);
        benchmark::ClobberMemory();
    }
    long sum = Sum(counters);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_ValueSet)->Arg(1)->Arg(10)->Arg(100);

static void BM_SigcValueSet(benchmark::State& state)
{
    std::vector<Counter> counters(static_cast<std::size_t>(state.range(0)));
    SigcValue value;
    for (Counter& c : counters) {
        value.set.connect(sigc::mem_fun(c, &Counter::Add));
    }
    int next = 0;
    for (auto _ : state) {
        value.Set(++next);
        benchmark::ClobberMemory();
    }
    long sum = Sum(counters);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_SigcValueSet)->Arg(1)->Arg(10)->Arg(100);

// A set of the value already held: the change test alone, nobody notified.
static void BM_ValueSetUnchanged(benchmark::State& state)
{
    Counter counter;
    Value<int> value(7);
    value.AddChangeListener({&counter, &Counter::Add});
    for (auto _ : state) {
        value.Set(7);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(counter.total);
}
BENCHMARK(BM_ValueSetUnchanged);

static void BM_SigcValueSetUnchanged(benchmark::State& state)
{
    Counter counter;
    SigcValue value;
    value.currentValue = 7;
    value.set.connect(sigc::mem_fun(counter, &Counter::Add));
    for (auto _ : state) {
        value.Set(7);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(counter.total);
}
BENCHMARK(BM_SigcValueSetUnchanged);
