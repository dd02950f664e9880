// A blend tree as lines of text, for people and for line-based tools (git's
// textconv): one line per node in file order, then one line per link, so
// that moving a node, editing a value or relinking an input changes one line.
//
//   1 anim at (16, 256) file="walk.anim" syncId=0
//   2 actor at (1056, 256)
//   1.output -> 2.input
#pragma once

#include <cstddef>
#include <string>

#include "tree.h"

// "3 fixed_val at (-200, 400) val=0.5": the node's file id, type, position
// and literal values in key order.
std::string NodeLine(const Tree& tree, size_t node);
// "3.output -> 7.poseA": the link into input `input` of node `node`, by file ids.
std::string LinkLine(const Tree& tree, size_t node, size_t input);
// Every node line, then every link line in the order of the inputs they end
// at; each line ends in a line break.
std::string TreeText(const Tree& tree);
