// A pool: bullets handed out and released instead of built and destroyed each time.
#include "kelvane/pooling/PoolingManager.hpp"
#include "platform/loop/Runtime.hpp"

#include <cstdio>

using namespace Engine;

int main()
{
    Runtime runtime;
    Scene templates("Templates", false);
    GameObject& bullet = templates.CreateGameObject("Bullet");

    auto& pools = Kelvane::PoolingManager::Instance();
    pools.CreatePool(&bullet, 2, 8, false);
    auto first = pools.GetObject(&bullet, {0, 1, 0}, Quaternion::Identity());
    pools.ReleaseObject(first);
    auto again = pools.GetObject(&bullet, {0, 2, 0}, Quaternion::Identity());
    std::printf("the released bullet came back: %s\n", first == again ? "yes" : "no");
    return first == again ? 0 : 1;
}
