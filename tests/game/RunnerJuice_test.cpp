// The runner's squash is for the eye only: its feet, which carry the leg triggers, stay where they are
// while the torso squashes; the fall on a loss moves the whole model.
#include "game/GameManager.hpp"
#include "game/RunnerJuice.hpp"
#include "support/ShippedAssetsFixture.hpp"

#include <gtest/gtest.h>

using namespace Engine;

class RunnerJuiceTest : public ShippedAssetsTest {};

TEST_F(RunnerJuiceTest, ASquashMovesNoLegTriggerAndTheTorsoComesBackToItsSize)
{
    ASSERT_TRUE(SceneManager::LoadSceneNow(0));
    Frames(2);
    RunnerJuice& juice = *runtime.ActiveScene().FindFirstObjectByType<RunnerJuice>();
    Player& player = *GameManager::Instance().player;
    Transform& body = *player.animator->transform().Find("Body");
    const Vector3 rest = body.LocalScale();
    std::vector<Vector3> feet;
    for (const Player::LegsData& leg : player.legsData) {
        feet.push_back(leg.collider->transform().Position());
    }
    juice.Squash();
    Frames(4);
    EXPECT_LT(body.LocalScale().y, rest.y * 0.97f) << "squashed";
    for (std::size_t i = 0; i < feet.size(); ++i) {
        EXPECT_EQ(player.legsData[i].collider->transform().Position(), feet[i]) << "leg " << i;
    }
    Frames(30);
    EXPECT_EQ(body.LocalScale(), rest);

    const Vector3 standing = player.animator->transform().LocalPosition();
    // As on a loss: the animation controller is off first.
    player.animator->SetEnabled(false);
    juice.Fall();
    Frames(60);
    EXPECT_TRUE(juice.Fallen());
    EXPECT_LT(player.animator->transform().LocalPosition().y, standing.y - 0.3f);
}
