#include "platform/core/Log.hpp"

#include <benchmark/benchmark.h>

// A log line with stderr muted: the cost every sink pays on a warning in a hot path.
static void BM_LogLineToOneSink(benchmark::State& state)
{
    Engine::Log::SetStderrEnabled(false);
    int count = 0;
    int id = Engine::Log::AddSink([&](Engine::LogLevel, std::string_view) { ++count; });
    for (auto _ : state) {
        Engine::Log::Info("frame");
    }
    Engine::Log::RemoveSink(id);
    Engine::Log::SetStderrEnabled(true);
    benchmark::DoNotOptimize(count);
}
BENCHMARK(BM_LogLineToOneSink);
