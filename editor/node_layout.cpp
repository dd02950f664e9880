/*
 * Builds one node from calls made in order and paints its header band last. Begin opens the node
 * and its id scope; Header and EndHeader record the title row's corners as the widgets go by. Pins
 * and the output column follow, and End reads the finished node's rectangle, which the band needs
 * for its right edge. After a false Begin, End must still run to close the node.
 */
#include "node_layout.h"

#include "nodekit.h"

void NodeLayout::PushPadding() { nodekit::PushStyleVar(nodekit::StyleVar_NodePadding, ImVec4(8, 4, 8, 8)); }

void NodeLayout::PopPadding() { nodekit::PopStyleVar(1); }

bool NodeLayout::Begin(uint64_t nodeId)
{
    // The object is reused, so the previous node's corners must not carry over.
    headerMin = headerMax = ImVec2(0, 0);
    drawn_ = nodekit::BeginNode(nodeId);
    // A skipped node submits no widgets, so it needs no id scope either.
    if (drawn_)
        ImGui::PushID(reinterpret_cast<void*>(static_cast<intptr_t>(nodeId)));
    currentNodeId = nodeId;
    return drawn_;
}

void NodeLayout::Header(const ImVec4& color)
{
    ImGui::Dummy(ImVec2(0, 4));
    // The item rectangle belongs to the last widget submitted, so this must directly follow the
    // spacer that tops the band.
    headerMin = ImGui::GetItemRectMin();
    ImGui::Dummy(ImVec2(5, 0));
    ImGui::SameLine(0, -1);
    headerColor = ImGui::ColorConvertFloat4ToU32(color);
}

void NodeLayout::EndHeader()
{
    ImGui::SameLine(0, -1);
    ImGui::Dummy(ImVec2(5, 0));
    ImGui::Dummy(ImVec2(0, 4));
    headerMax = ImGui::GetItemRectMax();
}

void NodeLayout::InputPin(uint64_t pinId)
{
    ImGui::Dummy(ImVec2(0, 4));
    inInputPin = true;
    nodekit::BeginPin(pinId, nodekit::PinKind::Input);
    // Links attach at the left edge, halfway down; the zero size below makes that a single point.
    nodekit::PinPivotAlignment(ImVec2(0, 0.5f));
    nodekit::PinPivotSize(ImVec2(0, 0));
}

void NodeLayout::EndInputPin()
{
    nodekit::EndPin();
    inInputPin = false;
}

void NodeLayout::OutputColumn()
{
    ImGui::SameLine(0, -1);
    ImGui::Dummy(ImVec2(20, 0));
    ImGui::SameLine(0, -1);
    ImGui::BeginGroup();
}

void NodeLayout::OutputPin(uint64_t pinId, float pad)
{
    ImGui::Dummy(ImVec2(0, 4));
    ImGui::Dummy(ImVec2(pad, 0));
    ImGui::SameLine(0, -1);
    nodekit::BeginPin(pinId, nodekit::PinKind::Output);
    nodekit::PinPivotAlignment(ImVec2(1, 0.5f));
    nodekit::PinPivotSize(ImVec2(0, 0));
}

void NodeLayout::EndOutputPin() { nodekit::EndPin(); }

void NodeLayout::End()
{
    nodekit::EndNode();
    nodeMin = ImGui::GetItemRectMin();
    nodeMax = ImGui::GetItemRectMax();
    if (drawn_ && ImGui::IsItemVisible())
    {
        const nodekit::Style& style = nodekit::GetStyle();
        // At full style alpha this is 120, and the separator's alpha becomes 120 * 96 / 765 = 15.
        const int alpha = static_cast<int>(ImGui::GetStyle().Alpha * 120);
        const float border = style.NodeBorderWidth * 0.5f;
        // The 8 undoes the left padding set in PushPadding; change both together.
        const float left = headerMin.x - (8 - border);
        const float right = nodeMax.x - border;
        // The background list puts the band beneath the contents, although they were submitted
        // earlier.
        ImDrawList* drawList = nodekit::GetNodeBackgroundDrawList(currentNodeId);

        // The band spans the node's full width, though the title row is only as wide as the title.
        const int separatorAlpha = (alpha * 96) / (3 * 255);
        drawList->AddLine(ImVec2(left, headerMax.y - 0.5f), ImVec2(right, headerMax.y - 0.5f),
                          IM_COL32(255, 255, 255, separatorAlpha), 1.0f);
        const ImU32 band = (headerColor & ~IM_COL32_A_MASK) | (static_cast<ImU32>(alpha) << IM_COL32_A_SHIFT);
        drawList->AddRectFilled(ImVec2(left, headerMin.y - 3), ImVec2(right, headerMax.y - 0.5f), band,
                                style.NodeRounding, ImDrawFlags_RoundCornersTop);
    }
    if (drawn_)
        ImGui::PopID();
    drawn_ = false;
    currentNodeId = 0;
}
