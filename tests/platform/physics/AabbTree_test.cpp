/*
 * Compares the tree's query results with a brute-force scan over the same boxes while leaves are
 * inserted, moved and removed, then checks its height and its edge cases. Random numbers come from
 * a fixed seed, so a failure can be repeated.
 */
#include "platform/physics/AabbTree.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <vector>

using namespace Engine;

namespace {

// The sizes are positive and added to the minimum corner, so min stays below max on each axis.
Aabb RandomBox(std::mt19937& random)
{
    std::uniform_real_distribution<float> position(-50, 50);
    std::uniform_real_distribution<float> size(0.1f, 4);
    const Vector3 min{position(random), position(random), position(random)};
    return {min, min + Vector3{size(random), size(random), size(random)}};
}

// Sorts the reported users, because the order in which the tree visits leaves depends on its shape
// and is not part of the result.
std::vector<int> Hits(const AabbTree& tree, const Aabb& box)
{
    std::vector<int> hits;
    tree.Query(box, [&](int user) { hits.push_back(user); });
    std::sort(hits.begin(), hits.end());
    return hits;
}

} // namespace

TEST(AabbTree, QueriesFindExactlyTheOverlappingLeavesThroughInsertsMovesAndRemovals)
{
    std::mt19937 random(5);
    AabbTree tree;
    // The reference: for each user, the leaf handle the tree returned and the box it should now
    // hold.
    std::map<int, std::pair<int, Aabb>> leaves;
    for (int user = 0; user < 600; ++user) {
        const Aabb box = RandomBox(random);
        leaves[user] = {tree.Insert(box, user), box};
    }
    for (int round = 0; round < 3; ++round) {
        // Round r takes the users with user % 3 == r, so each is touched once: even users move,
        // odd ones are removed, and 300 remain at the end.
        for (int user = round; user < 600; user += 3) {
            if (!leaves.count(user)) {
                continue;
            }
            if (user % 2 == 0) {
                const Aabb box = RandomBox(random);
                tree.Update(leaves[user].first, box);
                leaves[user].second = box;
            } else {
                tree.Remove(leaves[user].first);
                leaves.erase(user);
            }
        }
        ASSERT_TRUE(tree.IsValid());
        ASSERT_EQ(tree.LeafCount(), static_cast<int>(leaves.size()));
        for (int probe = 0; probe < 50; ++probe) {
            const Aabb query = RandomBox(random).Expanded(5);
            std::vector<int> expected;
            // The map iterates in ascending user order, so expected is already sorted like the
            // output of Hits.
            for (const auto& [user, entry] : leaves) {
                if (entry.second.Overlaps(query)) {
                    expected.push_back(user);
                }
            }
            EXPECT_EQ(Hits(tree, query), expected);
        }
    }
}

TEST(AabbTree, StaysShallowWhenLeavesArriveInSortedOrder)
{
    // Boxes along a line, in order: the worst case for a tree without rotations (it becomes a list).
    AabbTree tree;
    for (int i = 0; i < 1024; ++i) {
        const Vector3 min{static_cast<float>(i) * 2.0f, 0, 0};
        tree.Insert({min, min + Vector3::One()}, i);
    }
    EXPECT_TRUE(tree.IsValid());
    // A list of 1024 leaves would be 1023 high and a perfectly balanced tree 10; the limit leaves
    // room for looser balancing.
    EXPECT_LE(tree.Height(), 25);
}

TEST(AabbTree, EmptyAndSingleLeafEdges)
{
    AabbTree tree;
    // An empty tree reports -1, which tells it apart from a single leaf at height 0.
    EXPECT_EQ(tree.Height(), -1);
    EXPECT_TRUE(Hits(tree, {{-1, -1, -1}, {1, 1, 1}}).empty());
    const int leaf = tree.Insert({{0, 0, 0}, {1, 1, 1}}, 42);
    EXPECT_EQ(tree.Height(), 0);
    // Boxes that share only a face still overlap.
    EXPECT_EQ(Hits(tree, {{1, 0, 0}, {2, 1, 1}}), std::vector<int>{42});
    // A gap of 0.01 is already a miss, so queries must not report leaves through an enlarged box.
    EXPECT_TRUE(Hits(tree, {{1.01f, 0, 0}, {2, 1, 1}}).empty());
    tree.Remove(leaf);
    EXPECT_EQ(tree.LeafCount(), 0);
    EXPECT_TRUE(tree.IsValid());
    // A freed node is reused.
    const int again = tree.Insert({{0, 0, 0}, {1, 1, 1}}, 7);
    EXPECT_EQ(again, leaf);
}
