// Resources and scene files: a component registered under its name, a scene read from JSON text (a game
// keeps it under assets/scenes/ and loads it by name), its fields set from the file, and the scene
// written back. A field the file gets wrong is refused with a line naming the file, object and field.
#include "platform/scene/SceneFile.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/loop/Time.hpp"
#include "platform/scene/ComponentRegistry.hpp"

#include <cstdio>
#include <string>

using namespace Engine;

class Spinner : public Behaviour {
public:
    float degreesPerSecond = 90;
    std::string label;

    /// The fields a scene file sets, by name.
    template <class V> void Reflect(V& v)
    {
        v("degreesPerSecond", degreesPerSecond);
        v("label", label);
    }

protected:
    void Update() override { transform().Rotate({0, degreesPerSecond * Time::DeltaTime(), 0}); }
};

SPLITRAIL_COMPONENT(Spinner)

constexpr const char* Level = R"({"objects": [
  {"name": "Windmill", "transform": {"position": [0, 2, 5]},
   "components": [{"type": "Spinner", "fields": {"degreesPerSecond": 45, "label": "slow"}}]}
]})";

int main()
{
    Runtime runtime;
    const auto roots = SceneFile::Read("scenes/Level.json", Level, runtime.ActiveScene());
    if (roots.empty()) {
        return 1;
    }
    Spinner* spinner = roots[0]->GetComponent<Spinner>();
    runtime.RunFrames(60);
    std::printf("%s spins %.0f degrees a second, turned to %.0f\n", spinner->label.c_str(),
                spinner->degreesPerSecond, roots[0]->transform().EulerAngles().y);
    std::printf("written back:\n%s\n", SceneFile::Write(roots).c_str());
    return spinner->degreesPerSecond == 45 ? 0 : 1;
}
