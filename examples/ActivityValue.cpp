// Activities and values: a sprint that starts only when a tryer agrees and tells its listeners, and a
// watched value with a filter that keeps it in range and listeners that hear every change.
#include "primitives/Activity.hpp"
#include "primitives/Value.hpp"

#include <algorithm>
#include <cstdio>

int main()
{
    int stamina = 2;
    Activity<> sprint;
    TryerDelegate enoughStamina;
    enoughStamina += [&stamina] { return stamina > 0; };
    TryerDelegate always;
    always += [] { return true; };
    sprint.SetStartTryer(enoughStamina);
    sprint.SetStopTryer(always);
    sprint.AddStartListener([&stamina] { std::printf("sprinting (stamina %d)\n", stamina--); });

    const bool first = sprint.TryStart();
    sprint.TryStop();
    sprint.TryStart();
    sprint.TryStop();
    const bool third = sprint.TryStart(); // no stamina left: the tryer says no
    std::printf("first sprint %s, third sprint %s\n", first ? "started" : "refused",
                third ? "started" : "refused");

    Value<int> health(100);
    health.SetFilter([](int, int next) { return std::clamp(next, 0, 100); });
    health.AddChangeListener([](int now) { std::printf("health now %d\n", now); });
    health.Set(130); // filtered to 100: no change, no call
    health.Set(-20); // filtered to 0
    return first && !third && health.Get() == 0 ? 0 : 1;
}
