// What changed between two versions of a blend tree, node by node, with the
// nodes matched by what they hold (match.h), not by their ids.
#pragma once

#include <string>
#include <vector>

#include "tree.h"

// One change per line, in this order and form (ids are the file's: the old
// version's for what is gone, the new version's for the rest):
//   removed 3 blend_1d at (250, 60) ...      a node only the old version has
//   added 7 fixed_val at (-200, 400) val=2   a node only the new version has
//   moved 4 anim (16, 256) -> (56, 296), by 56.6
//   changed 5 (was 6) fixed_val val: 0.5 -> 2   one line per value; "was":
//                                            the old id, when it differs
//   unlinked 3.output -> 7.poseA             a link the new version lacks
//   linked 3.output -> 8.poseA               a link the old version lacks
// Removed nodes come first in old order, then the nodes of the new version in
// its order, then the links. No lines: the two are the same graph.
std::vector<std::string> DiffTrees(const Tree& older, const Tree& newer);
