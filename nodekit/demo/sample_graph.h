// The sample graph of the canvas demo and benchmarks: N nodes on a grid,
// node i at (300 (i mod C), 300 (i div C)) with C = ceil(sqrt(1.6 N)); each
// with a title, three labelled input pins, one labelled output pin and an
// InputFloat 130 wide; links from each output to the first input of the next
// node, and from node i's output to the second input of node i + 2 for
// i = 0, 3, 6, ...
#pragma once

#include <string>
#include <vector>

#include "imgui.h"
#include "nodekit.h"

struct SampleNode
{
    nodekit::NodeId id;
    std::string title;
    float value = 0.0f;
};

struct SampleLink
{
    nodekit::LinkId id;
    nodekit::PinId from, to;
};

struct SampleGraph
{
    explicit SampleGraph(int n);

    // Node i has id 8i + 1, inputs id + 1 to id + 3 and output id + 4; link ids follow 8N.
    static nodekit::NodeId NodeId(int i) { return 8ull * i + 1; }
    static nodekit::PinId Input(nodekit::NodeId node, int k) { return node + 1 + k; }
    static nodekit::PinId Output(nodekit::NodeId node) { return node + 4; }

    // On the current canvas.
    void Place() const;
    void DrawNode(SampleNode& node);
    // Only what meets the view; the first frame measures node 0 and gives
    // its layout to the others, which look alike.
    void DrawNodesAndLinks();

    std::vector<SampleNode> nodes;
    std::vector<ImVec2> positions;
    std::vector<SampleLink> links;
    nodekit::LinkId nextId = 1;

private:
    bool MeasureAll(); // whether it drew node 0
    bool declared_ = false; // the kit knows every node's layout and every link
    ImVector<nodekit::NodeId> visibleNodes_;
    ImVector<nodekit::LinkId> visibleLinks_;
    std::vector<int> order_;
};
