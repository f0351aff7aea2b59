// Events and callback lists: a scene event (what a button's onClick is) with run-time listeners, and a
// callback list of delegates to free functions, members and lambdas.
#include "platform/core/CallbackList.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/scene/SceneEvent.hpp"

#include <cstdio>

using namespace Engine;

class Score : public Behaviour {
public:
    int total = 0;
    void Add(int points) { total += points; }
};

void Announce(int points)
{
    std::printf("+%d points\n", points);
}

int main()
{
    Runtime runtime;
    Score& score = GameObject::Create("Score").AddComponent<Score>();

    CallbackList<void(int)> onPoints;
    onPoints += Announce;                                 // a free function
    onPoints += Delegate<void(int)>(&score, &Score::Add); // a member function on an object
    int calls = 0;
    onPoints += [&calls](int) { ++calls; }; // a small lambda, kept without allocating
    onPoints(10);
    onPoints -= Announce;
    onPoints(5);

    SceneEvent<> onGameOver; // scene files bind listeners too; code adds its own
    onGameOver.AddListener([&score] { std::printf("game over with %d points\n", score.total); });
    onGameOver.Invoke();
    return score.total == 15 && calls == 2 ? 0 : 1;
}
