// Scene objects and components: a parent with a child, a component that finds another, and an object
// switched off and on (its components hear OnDisable and OnEnable).
#include "platform/core/GameObject.hpp"
#include "platform/loop/Runtime.hpp"

#include <cstdio>

using namespace Engine;

class Health : public Behaviour {
public:
    int points = 3;
};

class Lamp : public Behaviour {
public:
    int switchedOn = 0;

protected:
    void OnEnable() override { ++switchedOn; }
    void Start() override
    {
        // Components reach their neighbours through the object they sit on, or up and down the tree.
        Health* health = gameObject().GetComponentInParent<Health>();
        std::printf("the lamp's owner has %d points\n", health ? health->points : -1);
    }
};

int main()
{
    Runtime runtime;
    GameObject& robot = GameObject::Create("Robot");
    robot.AddComponent<Health>();
    GameObject& head = GameObject::Create("Head");
    head.transform().SetParent(&robot.transform());
    head.transform().SetLocalPosition({0, 1.5f, 0});
    Lamp& lamp = head.AddComponent<Lamp>();

    runtime.RunFrames(1);
    std::printf("head at y = %.1f in the world\n", head.transform().Position().y);

    robot.SetActive(false); // the child goes dark with its parent
    std::printf("head active: %s\n", head.ActiveInHierarchy() ? "yes" : "no");
    robot.SetActive(true);
    std::printf("the lamp was switched on %d times\n", lamp.switchedOn);
    return lamp.switchedOn == 2 && head.transform().Position().y == 1.5f ? 0 : 1;
}
