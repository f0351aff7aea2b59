/// @class Engine::AabbTree
/// A dynamic bounding-volume tree over "fat" boxes (a leaf's box is grown beyond its shape, so a shape that
/// moves a little stays inside it and the tree is left alone). Leaves are inserted where they grow the
/// tree's surface least and rotations keep the tree's height near log2 of its leaves, so a query costs about
/// O(log n + hits). The tree owns only its nodes; a leaf carries the caller's integer. Leaf ids stay valid
/// until the leaf is removed, also across Update.
#pragma once

#include "platform/physics/Aabb.hpp"

#include <vector>

namespace Engine {

class AabbTree {
public:
    /// No node.
    static constexpr int Null = -1;

    /// Room for `leaves` leaves and the nodes above them, so inserting that many allocates nothing.
    void Reserve(std::size_t leaves);
    /// A new leaf with that box; returns its id.
    int Insert(const Aabb& box, int userData);
    /// Removes a leaf.
    void Remove(int leaf);
    /// Gives the leaf a new box and re-inserts it where that box fits best.
    void Update(int leaf, const Aabb& box);

    /// The box of a leaf.
    const Aabb& Bounds(int leaf) const { return nodes_[leaf].box; }
    /// The user data of a leaf.
    int UserData(int leaf) const { return nodes_[leaf].userData; }
    /// Leaves in the tree.
    int LeafCount() const { return leafCount_; }
    /// Levels below the root (0 for a single leaf, -1 when empty).
    int Height() const { return root_ == Null ? -1 : nodes_[root_].height; }
    /// Parent links, heights and enclosing boxes all hold (for tests).
    bool IsValid() const;

    /// Calls visit(userData) for every leaf whose box overlaps box. Not reentrant: visit must not query.
    template <class F> void Query(const Aabb& box, F&& visit) const
    {
        if (root_ == Null) {
            return;
        }
        stack_.clear();
        stack_.push_back(root_);
        while (!stack_.empty()) {
            const Node& node = nodes_[stack_.back()];
            stack_.pop_back();
            if (!node.box.Overlaps(box)) {
                continue;
            }
            if (node.IsLeaf()) {
                visit(node.userData);
            } else {
                stack_.push_back(node.left);
                stack_.push_back(node.right);
            }
        }
    }

private:
    struct Node {
        Aabb box;
        int parent = Null;
        int left = Null;
        int right = Null;
        int userData = 0;
        /// 0 for a leaf; -1 for a node on the free list (whose `parent` links the list).
        int height = 0;
        bool IsLeaf() const { return left == Null; }
    };

    int Allocate();
    void Free(int node);
    void InsertLeaf(int leaf);
    void RemoveLeaf(int leaf);
    /// Rotates the subtree at node when its children's heights differ by more than one; returns its root.
    int Balance(int node);
    void Refit(int node);
    void ReplaceChild(int parent, int oldChild, int newChild);
    bool IsValidBelow(int node, int parent) const;

    std::vector<Node> nodes_;
    int root_ = Null;
    int freeList_ = Null;
    int leafCount_ = 0;
    mutable std::vector<int> stack_;
};

} // namespace Engine
