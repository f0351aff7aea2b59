/*
 * Sets up a spinner with a child that is destroyed after one second, and later reads the spinner's
 * counters back into a sentence. The caller runs the frames in between.
 */
#include "DemoScene.hpp"

#include "platform/loop/Runtime.hpp"
#include "platform/loop/Time.hpp"

#include <fmt/format.h>

using namespace Engine;

namespace {

class Spinner : public Behaviour {
public:
    int updates = 0;
    int fixedSteps = 0;

    Routine CountFixedSteps()
    {
        while (true) {
            ++fixedSteps;
            // The count goes up before the first wait, then once per resumption.
            co_await WaitForFixedStep{};
        }
    }

protected:
    void Start() override { StartRoutine("CountFixedSteps", CountFixedSteps()); }
    void Update() override
    {
        ++updates;
        // Scaled by frame time: half a second turns it 45 degrees at any frame rate.
        transform().Rotate({0, 90 * Time::DeltaTime(), 0});
    }
};

} // namespace

void BuildDemoScene(Runtime& runtime)
{
    auto& spinner = runtime.ActiveScene().CreateGameObject("Spinner");
    spinner.AddComponent<Spinner>();
    auto& spark = runtime.ActiveScene().CreateGameObject("Spark");
    spark.transform().SetParent(&spinner.transform(), false);
    // Set after parenting, so the offset is measured from the spinner.
    spark.transform().SetLocalPosition({0, 0, 2});
    Destroy(spark, 1.0f);
}

std::string DescribeDemoScene(Runtime& runtime)
{
    Scene& scene = runtime.ActiveScene();
    auto* spinner = scene.FindFirstObjectByType<Spinner>();
    if (!spinner) {
        return "demo scene missing";
    }
    // Once the spark's second is over, the object count no longer includes it.
    return fmt::format("ran {} frames: {:.2f} s of game clock, Spinner updated {} times, its routine saw {} "
                       "fixed steps, heading {:.1f} degrees, {} objects left",
                       Time::FrameCount(), Time::GameTime(), spinner->updates, spinner->fixedSteps,
                       spinner->transform().EulerAngles().y, scene.ObjectCount());
}
