/*
 * Implements union-find over one vector of nodes, each pointing at its parent or holding -1 at a
 * root, with ranks deciding which root goes under which. Each public call first checks its numbers
 * through Require, which aborts the program on a broken check.
 */
#include "world/maps/DisjointSets.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// A broken promise of the caller: the structure cannot go on.
void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "DisjointSets:  Assertion failed: %s\n", what);
    std::abort();
}

}  // namespace

DisjointSets::DisjointSets(int32_t count) { AddElements(count); }

void DisjointSets::AddElements(int32_t count) {
    Require(count >= 0, "numToAdd >= 0");
    // Written as a subtraction so that elementCount_ + count cannot itself overflow.
    Require(count <= INT32_MAX - elementCount_, "numToAdd fits the element numbers");
    nodes_.reserve(nodes_.size() + static_cast<size_t>(count));
    // Each new node's index is its own number, so FindSet returns the root's own number.
    for (int32_t i = 0; i < count; ++i) nodes_.push_back(Node{0, elementCount_ + i, -1});
    elementCount_ += count;
    setCount_ += count;
}

int32_t DisjointSets::FindSet(int32_t element) {
    Require(element >= 0 && element < elementCount_, "elementId < m_numElements");
    int32_t root = element;
    while (nodes_[static_cast<size_t>(root)].parent >= 0) root = nodes_[static_cast<size_t>(root)].parent;
    // Path compression.
    while (element != root) {
        // The parent is read before being overwritten; a chain 3→2→1→0 ends with 3, 2 and 1 all
        // pointing at 0.
        Node& node = nodes_[static_cast<size_t>(element)];
        element = node.parent;
        node.parent = root;
    }
    return nodes_[static_cast<size_t>(root)].index;
}

void DisjointSets::Union(int32_t set1, int32_t set2) {
    Require(set1 >= 0 && set1 < elementCount_, "setId1 < m_numElements");
    Require(set2 >= 0 && set2 < elementCount_, "setId2 < m_numElements");
    if (set1 == set2) return;
    Node& first = nodes_[static_cast<size_t>(set1)];
    Node& second = nodes_[static_cast<size_t>(set2)];
    if (first.rank > second.rank) {
        second.parent = set1;
    } else if (first.rank < second.rank) {
        first.parent = set2;
    } else {
        second.parent = set1;
        // Only joining equal ranks can deepen the tree, so only here does the rank grow.
        ++first.rank;
    }
    // The equal case returned early, so each call that reaches here removes exactly one set.
    --setCount_;
}
