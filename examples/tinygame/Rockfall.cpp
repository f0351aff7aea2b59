// Rockfall: rocks fall in three lanes; the miner steps between lanes to stay clear of them and scores a
// point for every rock that lands beside it. Three hits end the run; the best score is kept between runs.
// A complete game of its own on the library: components on a scene, a routine that drops rocks, a pool
// of rocks, trigger contacts for hits, a tween for the hit flash, a stored setting for the best score,
// and the headless host. The miner is steered by a small bot here; a window host would feed it input.
#include "host/headless/HeadlessHost.hpp"
#include "kelvane/pooling/PoolingManager.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Random.hpp"
#include "platform/loop/Time.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "platform/scene/ComponentRegistry.hpp"
#include "platform/storage/StoredSettings.hpp"
#include "platform/tween/Tween.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

using namespace Engine;

constexpr float LaneWidth = 2.0f;

// A rock falls until its pool takes it back (the pool's release delay: it has passed the miner by then).
class Rock : public Behaviour {
public:
    float speed = 6;

    /// Pooled copies are instantiated, which goes through the fields a scene file would set.
    template <class V> void Reflect(V& v) { v("speed", speed); }

protected:
    void Update() override { transform().Translate({0, -speed * Time::DeltaTime(), 0}, Space::World); }
};

SPLITRAIL_COMPONENT(Rock)

class Miner : public Behaviour {
public:
    int lane = 1; // 0, 1 or 2
    int hits = 0;

    void Step(int direction)
    {
        lane = std::clamp(lane + direction, 0, 2);
        transform().SetPosition({(static_cast<float>(lane) - 1) * LaneWidth, 0, 0});
    }

protected:
    void OnTriggerEnter(Collider&) override
    {
        ++hits;
        // A hit flash: the miner swells and the tween brings it back.
        transform().SetLocalScale({1.5f, 1.5f, 1.5f});
        Tween::LocalScale(transform(), Vector3::One(), 0.2f);
    }
};

class RockDropper : public Behaviour {
public:
    GameObject* rockTemplate = nullptr;
    Miner* miner = nullptr;
    int score = 0;
    int nextLane = 0;

protected:
    void Start() override { StartRoutine("DropRoutine", DropRoutine()); }

private:
    Routine DropRoutine()
    {
        RandomGenerator random(7);
        while (miner->hits < 3) {
            nextLane = random.Range(0, 3);
            const Vector3 top{(static_cast<float>(nextLane) - 1) * LaneWidth, 8, 0};
            Kelvane::PoolingManager::Instance().GetObject(rockTemplate, top, Quaternion::Identity());
            co_await WaitForSeconds{0.9f};
            if (miner->hits < 3) {
                ++score;
            }
        }
    }
};

// The bot: steps out of the lane of the rock that falls next, sometimes too late.
class Bot : public Behaviour {
public:
    Miner* miner = nullptr;
    RockDropper* dropper = nullptr;

protected:
    void Update() override
    {
        if (++frames % 20 != 0 || dropper->nextLane != miner->lane) {
            return;
        }
        miner->Step(miner->lane == 2 ? -1 : 1);
    }

private:
    int frames = 0;
};

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--data-dir") == 0) {
        Application::SetPersistentDataPath(argv[2]);
    }
    Runtime runtime;

    Scene templates("Templates", false); // not live: the template itself never runs
    GameObject& rock = templates.CreateGameObject("Rock");
    rock.AddComponent<SphereCollider>().SetIsTrigger(true);
    rock.AddComponent<Rock>();
    Kelvane::PoolingManager::Instance().CreatePool(&rock, 4, 8, false, 1.6f);

    GameObject& minerObject = GameObject::Create("Miner");
    minerObject.AddComponent<BoxCollider>();
    Miner& miner = minerObject.AddComponent<Miner>();

    RockDropper& dropper = GameObject::Create("Dropper").AddComponent<RockDropper>();
    dropper.rockTemplate = &rock;
    dropper.miner = &miner;
    Bot& bot = GameObject::Create("Bot").AddComponent<Bot>();
    bot.miner = &miner;
    bot.dropper = &dropper;

    HeadlessHost host;
    const int frames = host.Run(runtime, [&miner] { return miner.hits < 3 && Time::GameTime() < 120; });

    const int previousBest = StoredSettings::GetInt("BestScore");
    StoredSettings::SetInt("BestScore", std::max(previousBest, dropper.score));
    std::printf("Rockfall: score %d, previous best %d, %d hits in %.1f s (%d frames)\n", dropper.score,
                previousBest, miner.hits, Time::GameTime(), frames);
    return 0;
}
