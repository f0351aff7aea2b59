// Tweens and easing: a scale tween with an eased curve (overshooting a little) and a completion
// callback, next to Kelvane's Easer, which eases a number that game code reads itself.
#include "kelvane/math/Easer.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/tween/Tween.hpp"

#include <cstdio>

using namespace Engine;

int main()
{
    Runtime runtime;
    GameObject& coin = GameObject::Create("Coin");
    bool popped = false;
    Tween pop =
        Tween::LocalScale(coin.transform(), {2, 2, 2}, 0.5f).SetEase(Ease::OutBack).OnComplete([&popped] {
            popped = true;
        });

    // One vocabulary: the Easer's EaseType is the tweens' Ease, under Kelvane's names as well.
    Kelvane::Easer easer;
    easer.SetEaseType(Kelvane::Easing::EaseType::QuadraticEaseInOut); // the same curve as Ease::InOutQuad
    easer.SetDuration(1.0f);

    for (int frame = 1; frame <= 60; ++frame) {
        runtime.Frame(1.0f / 60.0f);
        easer.Update(1.0f / 60.0f);
        if (frame % 15 == 0) {
            std::printf("%.2f s: coin scale %.2f, eased value %.2f\n", frame / 60.0f,
                        coin.transform().LocalScale().x, easer.InterpolatedValue());
        }
    }
    std::printf("tween complete: %s\n", pop.IsComplete() ? "yes" : "no");
    return popped && coin.transform().LocalScale().x == 2.0f ? 0 : 1;
}
