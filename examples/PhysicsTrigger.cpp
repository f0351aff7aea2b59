// Physics triggers: a ball that falls through a trigger zone, and a component on the zone that hears the
// ball enter and leave. Contacts are sent in the fixed step to the components of both objects.
#include "platform/core/GameObject.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/SphereCollider.hpp"

#include <cstdio>

using namespace Engine;

class Zone : public Behaviour {
public:
    int entered = 0;
    int left = 0;

protected:
    void OnTriggerEnter(Collider& other) override
    {
        ++entered;
        std::printf("%s entered the zone\n", other.gameObject().Name().c_str());
    }
    void OnTriggerExit(Collider& other) override
    {
        ++left;
        std::printf("%s left the zone\n", other.gameObject().Name().c_str());
    }
};

class Fall : public Behaviour {
protected:
    void FixedUpdate() override { transform().Translate({0, -0.1f, 0}); }
};

int main()
{
    Runtime runtime;
    GameObject& zone = GameObject::Create("Zone");
    zone.AddComponent<BoxCollider>().SetSize({4, 1, 4});
    Zone& log = zone.AddComponent<Zone>();

    GameObject& ball = GameObject::Create("Ball");
    ball.transform().SetPosition({0, 2, 0});
    ball.AddComponent<SphereCollider>().SetIsTrigger(true); // a trigger on either side is enough
    ball.AddComponent<Fall>();

    runtime.RunFrames(120); // two seconds: the ball falls 10 units, through the zone
    return log.entered == 1 && log.left == 1 ? 0 : 1;
}
