// A layered layout for a blend tree, as a pure function over the nodes'
// places and sizes and the links between them: the graph flows from left to
// right toward one node (the Actor), which stays where it is.
//
//  - Layers: a node's layer is the length of the longest path from it to the
//    Actor; layer 0 is the Actor's column, each next layer lies to its left.
//    Links that close a cycle are left out of this.
//  - Order within a layer: few crossings, by barycentre sweeps (links that
//    span several layers pass through placeholders in the layers between).
//  - Spacing from each node's own size; each node sits level with the input
//    it feeds, as far as the nodes beside it let it.
//  - Nodes the Actor cannot be reached from form a block of their own, laid
//    out the same way toward the nodes that feed nothing, below the tree.
//    Without an Actor that block keeps the top-right corner of its nodes'
//    bounds.
#pragma once

#include <vector>

#include "imgui.h"

struct LayoutNode
{
    ImVec2 position; // top-left corner, canvas
    ImVec2 size;
};

struct LayoutLink
{
    int from = -1, to = -1;   // places in LayoutGraph::nodes: `from` feeds `to`
    float fromY = 0, toY = 0; // the heights of the two pins within their nodes
    int input = 0;            // which input of `to` it ends at: feeders stack in this order
};

struct LayoutGraph
{
    std::vector<LayoutNode> nodes;
    std::vector<LayoutLink> links;
    int root = -1; // the Actor: what everything flows toward, kept in place; -1: none
};

// Spacing, canvas units.
struct LayoutSpacing
{
    float layerGap = 80.0f; // between a layer's widest node and the next layer
    float nodeGap = 24.0f;  // between nodes above one another
    float blockGap = 120.0f; // between the tree and the block of unreachable nodes
};

// The new top-left corner of every node, in whole units.
std::vector<ImVec2> LayeredLayout(const LayoutGraph& graph, const LayoutSpacing& spacing = LayoutSpacing());
