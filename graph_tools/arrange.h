// Node > Arrange and --arrange: the layered layout (layout.h) applied to the
// nodes of an editor. Sizes and pin heights are the canvas's own for every
// node it has laid out; a node it has not (a tree read by a tool, without a
// window) takes those worked out from its type's texts, which are a little
// larger than the window draws them, so nodes never end up on top of one
// another there.
#pragma once

#include <cstdint>
#include <vector>

#include "catalogue.h"
#include "imgui.h"

class Editor;

// Lays out the nodes named in `nodeIds` (every node when empty) among the
// links between them, and moves them there through the canvas. The first
// "actor" among them stays where it is; without one they keep the top-right
// corner of their bounds. Returns how many nodes moved. Ends no step.
size_t ArrangeNodes(Editor& editor, const std::vector<uint64_t>& nodeIds = {});

// A node of `type` as a window at 100 % draws it, near enough: its size, and
// the heights of its inputs' and of its outputs' pins within it.
struct NodeFigure
{
    ImVec2 size;
    std::vector<float> inputY;
    std::vector<float> outputY;
};
NodeFigure EstimateNodeFigure(const NodeType& type);
