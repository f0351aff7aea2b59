/*
 * Keeps boxes in a binary tree stored as one array of nodes that name each other by index, with
 * freed slots chained for reuse. Insert and Update hand a leaf to InsertLeaf, which picks a
 * sibling and puts a new inner node above the two; RemoveLeaf undoes this by letting the sibling
 * take the parent's place. Both then climb to the root, calling Refit and Balance at each level,
 * so boxes and heights are right again before the public call returns.
 */
#include "platform/physics/AabbTree.hpp"

#include <algorithm>

namespace Engine {

int AabbTree::Allocate()
{
    // Growing the array may move every node, so no Node reference may be held across this call;
    // indices stay good.
    if (freeList_ == Null) {
        nodes_.emplace_back();
        return static_cast<int>(nodes_.size()) - 1;
    }
    const int node = freeList_;
    freeList_ = nodes_[node].parent;
    // Resetting the slot clears the old links and the -1 height, so it starts as a parentless leaf
    // of height 0. The next free index must be read first, since it lives in parent.
    nodes_[node] = Node{};
    return node;
}

void AabbTree::Free(int node)
{
    nodes_[node].height = -1;
    nodes_[node].parent = freeList_;
    freeList_ = node;
}

void AabbTree::Reserve(std::size_t leaves)
{
    // A tree of n leaves has n - 1 nodes above them.
    if (nodes_.capacity() < 2 * leaves) {
        // At least doubling keeps repeated calls with slowly rising counts from copying the nodes
        // each time.
        nodes_.reserve(std::max(2 * leaves, 2 * nodes_.capacity()));
    }
    // A query's stack holds about one sibling per level, and the balanced tree is far shallower than 64.
    if (stack_.capacity() < 64) {
        stack_.reserve(64);
    }
}

int AabbTree::Insert(const Aabb& box, int userData)
{
    const int leaf = Allocate();
    nodes_[leaf].box = box;
    nodes_[leaf].userData = userData;
    InsertLeaf(leaf);
    ++leafCount_;
    return leaf;
}

void AabbTree::Remove(int leaf)
{
    RemoveLeaf(leaf);
    Free(leaf);
    --leafCount_;
}

void AabbTree::Update(int leaf, const Aabb& box)
{
    // RemoveLeaf leaves the leaf's own slot allocated, which is why the id survives. The parent
    // slot it frees is the one InsertLeaf takes again, so an update never grows the array.
    RemoveLeaf(leaf);
    nodes_[leaf].box = box;
    InsertLeaf(leaf);
}

// Sets only the downward link, or root_ when there is no parent; the caller must set newChild's
// parent itself.
void AabbTree::ReplaceChild(int parent, int oldChild, int newChild)
{
    if (parent == Null) {
        root_ = newChild;
    } else if (nodes_[parent].left == oldChild) {
        nodes_[parent].left = newChild;
    } else {
        nodes_[parent].right = newChild;
    }
}

// Reads just the two children, so they must be up to date first: callers work from the bottom up.
void AabbTree::Refit(int node)
{
    Node& n = nodes_[node];
    n.box = Aabb::Union(nodes_[n.left].box, nodes_[n.right].box);
    n.height = 1 + std::max(nodes_[n.left].height, nodes_[n.right].height);
}

void AabbTree::InsertLeaf(int leaf)
{
    nodes_[leaf].parent = Null;
    if (root_ == Null) {
        root_ = leaf;
        return;
    }
    // Walk down toward the sibling whose union with the leaf costs least; the cost of a step down is the
    // growth of every box on the way, so stopping here may beat descending.
    const Aabb box = nodes_[leaf].box;
    int index = root_;
    while (!nodes_[index].IsLeaf()) {
        const Node& node = nodes_[index];
        const float combined = Aabb::Union(node.box, box).HalfArea();
        const float here = 2.0f * combined;
        const float inherited = 2.0f * (combined - node.box.HalfArea());
        auto descend = [&](int child) {
            const Aabb& childBox = nodes_[child].box;
            const float grown = Aabb::Union(childBox, box).HalfArea();
            // A leaf child would get a new parent with the whole union as its box, while an inner
            // child already has a box and only adds its growth.
            return (nodes_[child].IsLeaf() ? grown : grown - childBox.HalfArea()) + inherited;
        };
        const float left = descend(node.left);
        const float right = descend(node.right);
        if (here < left && here < right) {
            break;
        }
        index = left < right ? node.left : node.right;
    }

    const int sibling = index;
    const int oldParent = nodes_[sibling].parent;
    const int parent = Allocate();
    nodes_[parent].parent = oldParent;
    nodes_[parent].left = sibling;
    nodes_[parent].right = leaf;
    ReplaceChild(oldParent, sibling, parent);
    nodes_[sibling].parent = parent;
    nodes_[leaf].parent = parent;
    for (int node = parent; node != Null; node = nodes_[node].parent) {
        Refit(node);
        node = Balance(node);
    }
}

void AabbTree::RemoveLeaf(int leaf)
{
    if (leaf == root_) {
        root_ = Null;
        return;
    }
    const int parent = nodes_[leaf].parent;
    const int grandParent = nodes_[parent].parent;
    const int sibling = nodes_[parent].left == leaf ? nodes_[parent].right : nodes_[parent].left;
    ReplaceChild(grandParent, parent, sibling);
    nodes_[sibling].parent = grandParent;
    Free(parent);
    // Balance may put another node at the top of this subtree, so the climb goes on from the node
    // it returns.
    for (int node = grandParent; node != Null; node = nodes_[node].parent) {
        Refit(node);
        node = Balance(node);
    }
    nodes_[leaf].parent = Null;
}

int AabbTree::Balance(int a)
{
    Node& top = nodes_[a];
    if (top.IsLeaf() || top.height < 2) {
        return a;
    }
    const int b = top.left;
    const int c = top.right;
    const int balance = nodes_[c].height - nodes_[b].height;
    if (balance >= -1 && balance <= 1) {
        return a;
    }
    // Lift the taller child (up) into a's place; a keeps the shorter child and takes the shorter of up's
    // two children, up keeps the taller one.
    const bool rightTaller = balance > 1;
    const int up = rightTaller ? c : b;
    const int kept = rightTaller ? b : c;
    const int f = nodes_[up].left;
    const int g = nodes_[up].right;
    const int taller = nodes_[f].height > nodes_[g].height ? f : g;
    const int shorter = taller == f ? g : f;

    // top.parent must be read here and on the next line, before a is hung below up and its parent
    // link changes.
    ReplaceChild(top.parent, a, up);
    nodes_[up].parent = top.parent;
    nodes_[up].left = a;
    nodes_[up].right = taller;
    nodes_[taller].parent = up;
    nodes_[a].parent = up;
    if (rightTaller) {
        nodes_[a].left = kept;
        nodes_[a].right = shorter;
    } else {
        nodes_[a].left = shorter;
        nodes_[a].right = kept;
    }
    nodes_[shorter].parent = a;
    // a is now a child of up, so it is refitted first. With child heights 0 and 2, and 1 and 0
    // below the taller child, a drops from height 3 to 1 and up ends at 2.
    Refit(a);
    Refit(up);
    return up;
}

bool AabbTree::IsValid() const
{
    if (root_ == Null) {
        return leafCount_ == 0;
    }
    return IsValidBelow(root_, Null);
}

bool AabbTree::IsValidBelow(int node, int parent) const
{
    const Node& n = nodes_[node];
    if (n.parent != parent) {
        return false;
    }
    if (n.IsLeaf()) {
        return n.height == 0 && n.right == Null;
    }
    const Node& l = nodes_[n.left];
    const Node& r = nodes_[n.right];
    return n.height == 1 + std::max(l.height, r.height) && n.box.Contains(l.box) && n.box.Contains(r.box) &&
           IsValidBelow(n.left, node) && IsValidBelow(n.right, node);
}

} // namespace Engine
