#include "primitives/Activity.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

// Every list change copies the list (copy on write), so the tests keep lists of a few thousand at most and
// get their contention from many changes instead: 80,000 listeners on one list would cost billions of
// copies (minutes under ThreadSanitizer). One thread per core, two at least (a race needs two) and eight at
// most: more threads than cores add no overlap, only waiting, and a loaded 2-core machine must finish fast.
namespace {

// The cores this process may run on: hardware_concurrency counts the machine's, ignoring an affinity mask.
unsigned AvailableCores()
{
#if defined(__linux__)
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0) {
        return static_cast<unsigned>(CPU_COUNT(&allowed));
    }
#endif
    return std::thread::hardware_concurrency();
}

const int Threads = static_cast<int>(std::clamp(AvailableCores(), 2u, 8u));

// One target per registration, so every registration is a distinct delegate.
struct Counter {
    int heard = 0;
    void Hear() { ++heard; }
};

// Starts the threads together, so their changes overlap as much as the machine allows.
template <class Work> void RunTogether(Work work)
{
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&go, &work, t] {
            while (!go.load()) {
                std::this_thread::yield();
            }
            work(t);
        });
    }
    go.store(true);
    for (std::thread& thread : threads) {
        thread.join();
    }
}

Activity<>::Listener Hearing(Counter& counter)
{
    return {&counter, &Counter::Hear};
}

} // namespace

TEST(ActivityConcurrency, EveryConcurrentAddIsKept)
{
    constexpr int PerThread = 300;
    std::vector<Counter> counters(Threads * PerThread);
    Activity<> activity;
    RunTogether([&](int t) {
        for (int i = 0; i < PerThread; ++i) {
            activity.AddStartListener(Hearing(counters[t * PerThread + i]));
        }
    });
    activity.ForceStart();
    for (std::size_t i = 0; i < counters.size(); ++i) {
        ASSERT_EQ(counters[i].heard, 1) << "registration " << i;
    }
}

TEST(ActivityConcurrency, ThreadsAddingTenThousandEachLoseNoChange)
{
    constexpr int PerThread = 10000;
    constexpr int KeepEvery = 500;
    std::vector<Counter> counters(Threads * PerThread);
    Activity<> activity;
    // Each thread adds its listeners and takes the previous one out again unless it is one to keep: a lost
    // add leaves a kept listener out, a lost remove brings a removed one back.
    RunTogether([&](int t) {
        for (int i = 0; i < PerThread; ++i) {
            activity.AddStartListener(Hearing(counters[t * PerThread + i]));
            if (i > 0 && (i - 1) % KeepEvery != 0) {
                activity.RemoveStartListener(Hearing(counters[t * PerThread + i - 1]));
            }
        }
    });
    activity.ForceStart();
    for (int t = 0; t < Threads; ++t) {
        for (int i = 0; i < PerThread; ++i) {
            const bool kept = i % KeepEvery == 0 || i == PerThread - 1;
            ASSERT_EQ(counters[t * PerThread + i].heard, kept ? 1 : 0)
                << "thread " << t << ", listener " << i;
        }
    }
}

TEST(ActivityConcurrency, AddsAndRemovesOnBothListsOfAParameterActivity)
{
    constexpr int PerThread = 400;
    std::vector<Counter> counters(Threads * PerThread);
    Activity<std::string> activity;
    // Odd listeners stay on the start list, even ones on the stop list.
    RunTogether([&](int t) {
        for (int i = 0; i < PerThread; ++i) {
            Counter& counter = counters[t * PerThread + i];
            activity.AddStartListener(Hearing(counter));
            activity.AddStopListener(Hearing(counter));
            if (i % 2 == 1) {
                activity.RemoveStartListener(Hearing(counters[t * PerThread + i - 1]));
                activity.RemoveStopListener(Hearing(counter));
            }
        }
    });
    activity.ForceStart("go");
    for (std::size_t i = 0; i < counters.size(); ++i) {
        ASSERT_EQ(counters[i].heard, i % 2 == 1 ? 1 : 0) << "after the start, registration " << i;
    }
    activity.ForceStop();
    for (std::size_t i = 0; i < counters.size(); ++i) {
        ASSERT_EQ(counters[i].heard, 1) << "after the stop, registration " << i;
    }
}

TEST(ActivityConcurrency, AStartRacingWithAddsRunsOneWholeSnapshot)
{
    constexpr int PerThread = 300;
    std::atomic<int> heard{0};
    Activity<> activity;
    RunTogether([&](int t) {
        if (t == 0) {
            // The notifying thread: every announcement runs on one snapshot, and snapshots only grow.
            int previous = 0;
            for (int round = 0; round < 100; ++round) {
                const int before = heard.load();
                activity.ForceStart(true);
                const int now = heard.load() - before;
                EXPECT_GE(now, previous);
                previous = now;
            }
            return;
        }
        for (int i = 0; i < PerThread; ++i) {
            activity.AddStartListener([&heard] { heard.fetch_add(1, std::memory_order_relaxed); });
        }
    });
    heard.store(0);
    activity.ForceStart(true);
    EXPECT_EQ(heard.load(), (Threads - 1) * PerThread);
}
