#pragma once
// Union-find over numbered elements, with union by rank and path compression.
// A set is named by the number of its representative. The cave generator
// uses it to find the separate open regions of a cave and to join them.
//
// Element and set numbers out of range are programming errors: they stop the
// program with a line naming "DisjointSets".

#include <cstdint>
#include <vector>

class DisjointSets {
public:
    // `count` singleton sets numbered 0 to count - 1.
    explicit DisjointSets(int32_t count = 0);

    // Appends `count` singletons numbered from the current element count.
    void AddElements(int32_t count);
    // The representative of the element's set; every node on the way is
    // pointed straight at it.
    int32_t FindSet(int32_t element);
    // Joins two sets named by their representatives (nothing when equal):
    // the lower rank goes under the higher; on equal ranks set2 goes under
    // set1.
    void Union(int32_t set1, int32_t set2);

    int32_t NumElements() const noexcept { return elementCount_; }
    int32_t NumSets() const noexcept { return setCount_; }

private:
    struct Node {
        int32_t rank = 0;
        int32_t index = 0;
        int32_t parent = -1;  // -1 for a representative
    };

    int32_t elementCount_ = 0;
    int32_t setCount_ = 0;
    std::vector<Node> nodes_;
};
