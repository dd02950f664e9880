// Nodes lifted out of a graph with the links among them and their places on
// the canvas: what Copy, Cut, Paste and Duplicate carry.
#pragma once

#include <cstdint>
#include <vector>

#include "editor.h"
#include "imgui.h"

struct Fragment
{
    std::vector<Node> nodes;       // ids of the graph they came from
    std::vector<ImVec2> positions; // one per node, canvas
    std::vector<Link> links;       // only links between these nodes
    std::vector<GraphFrame> frames;
};

// Copies of the nodes named in `nodeIds`, in graph order, with their
// positions and the links among them, and of the frames named in
// `frameIds`. An input fed from another node comes unconnected, and an
// output feeds only the copied inputs.
Fragment CopyNodes(Editor& editor, const std::vector<uint64_t>& nodeIds, const std::vector<uint64_t>& frameIds = {});
// The top-left corner of the fragment's bounds: the smallest x and y of its
// node positions and frame corners.
ImVec2 FragmentCorner(const Fragment& fragment);
// Adds the fragment's nodes and frames, moved by `offset`, and its links to
// the graph, all with fresh ids, and selects them. False, and nothing added,
// when the id counter cannot give them all.
bool InsertFragment(Editor& editor, Fragment fragment, ImVec2 offset);
