/*
 * Builds a graph of numbered nodes in the constructor and submits it to nodekit. Nodes and
 * positions run in parallel, so Place can pair them by index, while links hold only pin ids worked
 * out from node numbers. DrawNodesAndLinks submits the nodes through DrawNode and then the links.
 */
#include "sample_graph.h"

#include <cmath>

SampleGraph::SampleGraph(int n)
{
    // For n = 100 the root of 160 is about 12.65, which gives 13 columns. For n = 0 it is 0, but
    // the loop that divides by it then has no turns.
    const int columns = static_cast<int>(std::ceil(std::sqrt(1.6 * n)));
    nodes.reserve(n);
    positions.reserve(n);
    for (int i = 0; i < n; ++i)
    {
        nodes.push_back({NodeId(i), "Node " + std::to_string(i), 0.0f});
        positions.push_back(ImVec2(300.0f * (i % columns), 300.0f * (i / columns)));
    }
    nextId = 8ull * n + 1;
    for (int i = 0; i + 1 < n; ++i)
        links.push_back({nextId++, Output(NodeId(i)), Input(NodeId(i + 1), 0)});
    // With n = 6 this links node 0 to 2 and node 3 to 5.
    for (int i = 0; i + 2 < n; i += 3)
        links.push_back({nextId++, Output(NodeId(i)), Input(NodeId(i + 2), 1)});
}

void SampleGraph::Place() const
{
    for (size_t i = 0; i < nodes.size(); ++i)
        nodekit::SetNodePosition(nodes[i].id, positions[i]);
}

void SampleGraph::DrawNode(SampleNode& node)
{
    // The contents depend on BeginNode's result, but EndNode is called either way.
    if (nodekit::BeginNode(node.id))
    {
        ImGui::TextUnformatted(node.title.c_str());
        ImGui::BeginGroup();
        static const char* const labels[3] = {"Pose", "Weight", "Speed"};
        for (int k = 0; k < 3; ++k)
        {
            nodekit::BeginPin(Input(node.id, k), nodekit::PinKind::Input);
            nodekit::PinPivotAlignment(ImVec2(0, 0.5f));
            ImGui::TextUnformatted(labels[k]);
            nodekit::EndPin();
        }
        ImGui::EndGroup();
        ImGui::SameLine(0, 40);
        nodekit::BeginPin(Output(node.id), nodekit::PinKind::Output);
        nodekit::PinPivotAlignment(ImVec2(1, 0.5f));
        ImGui::TextUnformatted("Result");
        nodekit::EndPin();
        ImGui::PushItemWidth(130);
        ImGui::InputFloat("##value", &node.value, 0.1f, 0.5f, "%.3f");
        ImGui::PopItemWidth();
    }
    nodekit::EndNode();
}

void SampleGraph::DrawNodesAndLinks()
{
    for (SampleNode& node : nodes)
        DrawNode(node);
    for (const SampleLink& link : links)
        nodekit::Link(link.id, link.from, link.to, ImVec4(1, 1, 1, 1), 2.0f);
}
