// Which node of one version of a tree is which node of another. A save
// numbers the nodes 1 to N afresh, so ids say nothing across versions; but
// the editor never reorders its nodes: between two saves they are only
// deleted, appended at the end (new and pasted ones) or put back where they
// were (undo). File order is therefore the surest identity a file has, and
// the nodes are matched as an order-keeping alignment of the two lists.
#pragma once

#include <vector>

#include "tree.h"

struct NodeMatching
{
    std::vector<int> newOf; // per old node: its place in the new tree, or -1 (removed)
    std::vector<int> oldOf; // per new node: its place in the old tree, or -1 (added)
};

// Pairs the nodes of `older` and `newer` so that the pairs keep the file
// order, at the least cost: a pair must be of one type; it costs more the
// more it changed (a move, each edited value, each link that no longer
// agrees with the other pairs) and less for each link that agrees; a node
// left unpaired costs a deletion, or an addition, which is dear before the
// last pair (the editor appends) and cheap after it. Nodes dragged together
// by one offset cost about one move. A pair that was moved and edited at
// once needs a link that agrees, or it is a deletion and an addition.
//
// Nodes that only one version has in one place (same type, position and
// values) split the lists into short stretches aligned in full, and the
// link evidence is refined over a few rounds, so the work grows with the
// nodes and links, even when one node feeds all the others.
NodeMatching MatchNodes(const Tree& older, const Tree& newer);
