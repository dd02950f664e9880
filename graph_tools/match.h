// Which node of one version of a tree is which node of another. A save
// numbers the nodes 1 to N afresh, so ids say nothing across versions:
// nodes are matched by what they hold.
#pragma once

#include <vector>

#include "tree.h"

struct NodeMatching
{
    std::vector<int> newOf; // per old node: its place in the new tree, or -1 (removed)
    std::vector<int> oldOf; // per new node: its place in the old tree, or -1 (added)
};

// Pairs the nodes of `older` and `newer` in rounds, each round only among the
// nodes still unpaired, so that the surest evidence wins:
//  1. the same type, position and values: an untouched node;
//  2. the same type and position: its values were edited;
//  3. the same type and values: it was moved (of several such, the nearest);
//  4. the same type and a link that agrees, from or to a node already paired:
//     moved and edited at once.
// Among equals the nodes are paired in file order. Rounds 2 to 4 only make
// pairs that keep the file order, as the editor does (it appends new nodes):
// a node deleted in the middle and a lookalike added at the end stay two
// changes, not one made-up move. What is left unpaired was removed or added.
NodeMatching MatchNodes(const Tree& older, const Tree& newer);
