/*
 * Builds a grid of nodes with chained links and, on each frame, draws just the part that meets the
 * view. The constructor fills the nodes, positions and links, and Place hands the positions to the
 * canvas. The first DrawNodesAndLinks goes through MeasureAll, which declares the links and gives
 * the other nodes the layout of node 0, so that nodes never drawn can still be found by the view
 * query. Ids are computed from indexes, so the order and size of the node and link vectors must
 * stay as built.
 */
#include "sample_graph.h"

#include <algorithm>
#include <cmath>

SampleGraph::SampleGraph(int n)
{
    // For n = 10 this is ceil(sqrt(16)) = 4 columns, so node 5 lands at (300, 300). For n = 0 it
    // is 0, but the loop that divides by it does not run then.
    const int columns = static_cast<int>(std::ceil(std::sqrt(1.6 * n)));
    nodes.reserve(n);
    positions.reserve(n);
    for (int i = 0; i < n; ++i)
    {
        nodes.push_back({NodeId(i), "Node " + std::to_string(i), 0.0f});
        positions.push_back(ImVec2(300.0f * (i % columns), 300.0f * (i / columns)));
    }
    // The first id past the nodes' blocks of eight: with n = 10, node 9 has id 73 and links start
    // at 81.
    nextId = 8ull * n + 1;
    for (int i = 0; i + 1 < n; ++i)
        links.push_back({nextId++, Output(NodeId(i)), Input(NodeId(i + 1), 0)});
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

bool SampleGraph::MeasureAll()
{
    declared_ = true;
    if (nodes.empty())
        return false;
    const nodekit::NodeId model = nodes[0].id;
    const bool drawModel = nodekit::NodeNeedsLayout(model);
    if (drawModel)
        DrawNode(nodes[0]);
    for (size_t i = 1; i < nodes.size(); ++i)
    {
        const nodekit::NodeId id = nodes[i].id;
        const nodekit::PinId pins[4] = {Input(id, 0), Input(id, 1), Input(id, 2), Output(id)};
        if (nodekit::NodeNeedsLayout(id))
            nodekit::CopyNodeLayout(id, model, pins, 4);
    }
    for (const SampleLink& link : links)
        nodekit::KeepLink(link.id, link.from, link.to);
    return drawModel;
}

void SampleGraph::DrawNodesAndLinks()
{
    const bool drewModel = !declared_ && MeasureAll();
    ImVec2 min, max;
    nodekit::GetViewRect(&min, &max);
    // Divided by the zoom to stay 32 pixels on screen: 64 units at zoom 0.5.
    const float margin = 32.0f / nodekit::GetCurrentZoom();
    min = ImVec2(min.x - margin, min.y - margin);
    max = ImVec2(max.x + margin, max.y + margin);

    // Node i has id 8i + 1; they are drawn in that order.
    nodekit::FindNodes(min, max, visibleNodes_);
    order_.clear();
    for (nodekit::NodeId id : visibleNodes_)
        order_.push_back(static_cast<int>((id - 1) / 8));
    std::sort(order_.begin(), order_.end());
    for (int i : order_)
        if (!(drewModel && i == 0)) // drawn while measuring
            DrawNode(nodes[i]);

    nodekit::FindLinks(min, max, visibleLinks_);
    // The value the constructor started link ids from, so id - firstLink is the index into links.
    const nodekit::LinkId firstLink = 8ull * nodes.size() + 1;
    for (nodekit::LinkId id : visibleLinks_)
    {
        const SampleLink& link = links[id - firstLink];
        nodekit::Link(link.id, link.from, link.to, ImVec4(1, 1, 1, 1), 2.0f);
    }
    nodekit::KeepUnsubmitted();
}
