// The three-way merge of blend trees at node level: the changes that each of
// two versions made to a common base, put together, as long as they touch
// different nodes, values or links.
#pragma once

#include <string>
#include <vector>

#include "tree.h"

struct MergeOutcome
{
    Tree merged;                        // both sides' changes; only when there is no conflict
    std::vector<std::string> conflicts; // one line each, naming the node and both sides
};

// Nodes are matched base to ours and base to theirs (match.h). For each node
// that both keep, its position, each value and each input's source come from
// the side that changed it; both changing one differently is a conflict. A
// node deleted by one side is gone unless the other changed it (a conflict);
// nodes added by either side are kept, once when both added the same. A
// merged link from a deleted node is a conflict too. Nothing is guessed: with
// any conflict `merged` stays empty.
//
// The merged nodes are in ours' order, then the nodes only theirs added, in
// theirs' order: the order of applying theirs' edits after ours.
MergeOutcome MergeTrees(const Tree& base, const Tree& ours, const Tree& theirs);
