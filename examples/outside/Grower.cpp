// A component of a game outside this repository: it grows its object from nothing to full size over
// half a second of game clock along an eased curve, driven headless for a few frames. It also shows that
// the library's own components came along with the package (they register themselves when linked).
#include "kelvane/math/Easer.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/loop/Time.hpp"
#include "platform/scene/ComponentRegistry.hpp"

#include <cstdio>

class Grower : public Engine::Behaviour {
public:
    float seconds = 0.5f;

    template <class V> void Reflect(V& v) { v("seconds", seconds); }

protected:
    void Start() override
    {
        easer.SetEaseType(Kelvane::Easing::EaseType::CubicEaseOut);
        easer.SetDuration(seconds);
    }

    void Update() override
    {
        easer.Update(Engine::Time::DeltaTime());
        const float size = easer.InterpolatedValue();
        transform().SetLocalScale({size, size, size});
    }

private:
    Kelvane::Easer easer;
};

SPLITRAIL_COMPONENT(Grower)

int main()
{
    using Engine::ComponentRegistry;
    std::printf("registered: Grower %s, InputPanel %s\n", ComponentRegistry::Has("Grower") ? "yes" : "no",
                ComponentRegistry::Has("InputPanel") ? "yes" : "no");

    Engine::Runtime runtime;
    auto& crate = Engine::GameObject::Create("Crate");
    crate.AddComponent<Grower>();
    runtime.RunFrames(15); // a quarter of a second at 60 frames a second
    std::printf("size after 0.25 s: %.2f\n", crate.transform().LocalScale().x);
    runtime.RunFrames(30);
    const float size = crate.transform().LocalScale().x;
    std::printf("size after 0.75 s: %.2f\n", size);
    return ComponentRegistry::Has("InputPanel") && size == 1.0f ? 0 : 1;
}
