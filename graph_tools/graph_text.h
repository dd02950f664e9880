// A blend tree as lines of text, for people and for line-based tools (git's
// textconv): one line per node in file order, naming no file id, with the
// links into the node on its own line, each by the node that feeds it:
//
//   anim at (16, 256) file="walk.anim" syncId=0; speedMod <- fixed_val at (-200, 400)
//   actor at (1056, 256); input <- anim at (16, 256)
//   fixed_val at (-200, 400) val=0.5
//
// Moving a node or editing a value changes its line and the lines of the
// nodes it feeds; deleting a node takes its line away and changes those of
// the nodes it fed; nothing else changes, however large the tree.
#pragma once

#include <cstddef>
#include <string>

#include "tree.h"

// " file=\"walk.anim\" syncId=0": the node's literal values in key order,
// each after a space; empty for a node without any.
std::string ValuesText(const TreeNode& node);
// The line of node `node`, without its line break.
std::string NodeLine(const Tree& tree, size_t node);
// Every node's line, each ending in a line break.
std::string TreeText(const Tree& tree);
