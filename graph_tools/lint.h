// Checks that a blend tree is sound before it reaches the game: one "actor"
// node with its input connected, no cycle, links only between pins of one
// kind, no link to a node or output that does not exist; and, as warnings,
// no node the "actor" cannot be reached from, no input left unconnected
// whose label does not say "(Optional)", no clip or pose without a file.
// Reasons name pins by the labels the node shows ("Input Pose").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Editor;
class Node;

enum class ProblemLevel
{
    Error,
    Warning,
};

struct GraphProblem
{
    ProblemLevel level = ProblemLevel::Error;
    // The nodes it concerns, the one it is told at first; none: the graph as
    // a whole (it has no "actor").
    std::vector<uint64_t> nodes;
    std::string place;  // the first node, "anim at (16, 256)"; empty for the graph
    std::string reason; // names other nodes the same way
};

// The problems of the graph in `editor`: the graph's own first, then by the
// first node they concern, in node order. Reads node positions from the
// canvas and leaves the current canvas as it found it.
std::vector<GraphProblem> LintGraph(Editor& editor);

// Where a problem's `place` says a node is: "anim at (16, 256)".
std::string NodePlace(Editor& editor, const Node& node);

// The line --lint prints for `problem` in `file`:
// "walk.bt: anim at (16, 256): warning: the \"actor\" cannot be reached from it".
std::string ProblemLine(const std::string& file, const GraphProblem& problem);
