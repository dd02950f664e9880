#include "arrange.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "current_canvas.h"
#include "editor.h"
#include "id_table.h"
#include "layout.h"
#include "nodekit.h"

namespace {

// The window's layout of a node at 100 %, in canvas units, with the
// canvas font (Arial, or a face of its widths, 22 units high): a header of
// 48 units, then 36 per pin row; the value fields have fixed widths.
constexpr float kTop = 48.0f;     // padding and the title row with its band
constexpr float kRow = 36.0f;     // one pin row with the space above it
constexpr float kBottom = 6.0f;   // 2 below the last row, and a little more
constexpr float kPadding = 8.0f;  // left and right
constexpr float kIcon = 24.0f;
constexpr float kSpacing = 8.0f;
constexpr float kColumnGap = 36.0f; // between the input and output columns, spacing included
constexpr float kTitleSides = 26.0f;
constexpr float kMargin = 1.05f;    // texts come out this much wider than measured, never narrower

float FieldWidth(PinKind kind)
{
    switch (kind)
    {
    case PinKind::Int: return 100;
    case PinKind::String: return 200;
    case PinKind::Float: return 130;
    case PinKind::Bool: return 35;
    default: return 0;
    }
}

// Arial's advance widths at the canvas font's size, by kinds of letters.
float Advance(char c)
{
    switch (c)
    {
    case 'i': case 'j': case 'l': return 4.4f;
    case 'f': case 't': case 'I': case ' ': case '.': return 5.5f;
    case 'r': case '(': case ')': case '-': return 6.6f;
    case 'm': case 'M': return 16.4f;
    case 'w': return 14.2f;
    case 'W': return 18.6f;
    case 'G': case 'O': case 'Q': return 15.3f;
    default: return c >= 'A' && c <= 'Z' ? 14.2f : 10.9f;
    }
}

float TextWidth(std::string_view text)
{
    float width = 0;
    for (char c : text)
        width += Advance(c);
    return std::ceil(width * kMargin);
}

} // namespace

NodeFigure EstimateNodeFigure(const NodeType& type)
{
    NodeFigure figure;
    float inputs = 0, outputs = 0;
    for (size_t k = 0; k < type.inputs.size(); ++k)
    {
        const PinSpec& pin = type.inputs[k];
        const float field = FieldWidth(pin.kind);
        inputs = std::max(inputs, kIcon + kSpacing + TextWidth(pin.label) + (field > 0 ? kSpacing + field : 0));
        figure.inputY.push_back(kTop + kRow * static_cast<float>(k) + kRow * 0.5f);
    }
    for (size_t k = 0; k < type.outputs.size(); ++k)
    {
        outputs = std::max(outputs, TextWidth(type.outputs[k].label) + kSpacing + kIcon);
        figure.outputY.push_back(kTop + kRow * static_cast<float>(k) + kRow * 0.5f);
    }
    const float rows = static_cast<float>(std::max<size_t>(1, std::max(type.inputs.size(), type.outputs.size())));
    const float width = std::max(inputs + kColumnGap + outputs, kTitleSides + TextWidth(type.name));
    figure.size = ImVec2(2 * kPadding + width, kTop + kRow * rows + kBottom);
    return figure;
}

size_t ArrangeNodes(Editor& editor, const std::vector<uint64_t>& nodeIds)
{
    // The nodes to arrange, in graph order, and who owns each of their pins.
    IdTable wanted;
    wanted.Reset(nodeIds.size());
    for (uint64_t id : nodeIds)
        wanted.Insert(id);
    std::vector<const Node*> nodes;
    for (const Node& node : editor.nodes)
        if (nodeIds.empty() || wanted.Contains(node.id))
            nodes.push_back(&node);
    if (nodes.empty())
        return 0;

    struct PinPlace
    {
        uint32_t node, slot; // slot: the input's place, or the output's
    };
    std::vector<PinPlace> pinPlaces;
    IdTable pinIndex;
    pinIndex.Reset(nodes.size() * 4);
    for (uint32_t i = 0; i < nodes.size(); ++i)
    {
        for (uint32_t k = 0; k < nodes[i]->inputs.size(); ++k)
        {
            pinIndex.Insert(nodes[i]->inputs[k].id, static_cast<uint32_t>(pinPlaces.size()));
            pinPlaces.push_back({i, k});
        }
        for (uint32_t k = 0; k < nodes[i]->outputs.size(); ++k)
        {
            pinIndex.Insert(nodes[i]->outputs[k].id, static_cast<uint32_t>(pinPlaces.size()));
            pinPlaces.push_back({i, k});
        }
    }

    CurrentCanvas canvas(editor.context);
    LayoutGraph graph;
    graph.nodes.resize(nodes.size());
    std::unordered_map<const NodeType*, NodeFigure> figures;
    auto figureOf = [&](const Node& node) -> const NodeFigure& {
        auto found = figures.find(node.type);
        if (found == figures.end())
            found = figures.emplace(node.type, EstimateNodeFigure(*node.type)).first;
        return found->second;
    };
    std::vector<bool> measured(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        const Node& node = *nodes[i];
        LayoutNode& out = graph.nodes[i];
        out.position = nodekit::GetNodePosition(node.id);
        out.size = nodekit::GetNodeSize(node.id);
        measured[i] = out.size.x > 0 && out.size.y > 0;
        if (!measured[i])
            out.size = figureOf(node).size;
        if (graph.root < 0 && node.type && node.type->id == "actor")
            graph.root = static_cast<int>(i);
    }
    // The height of a pin within its node: where the canvas put its pivot, or the figure's.
    auto pinHeight = [&](uint64_t pinId, const PinPlace& place, bool input) {
        const Node& node = *nodes[place.node];
        ImVec2 pivot;
        if (measured[place.node] && nodekit::GetPinPivot(pinId, &pivot))
            return pivot.y - graph.nodes[place.node].position.y;
        const NodeFigure& figure = figureOf(node);
        const std::vector<float>& heights = input ? figure.inputY : figure.outputY;
        return place.slot < heights.size() ? heights[place.slot] : graph.nodes[place.node].size.y * 0.5f;
    };
    for (const Link& link : editor.links)
    {
        const uint32_t from = pinIndex.Find(link.startPinId), to = pinIndex.Find(link.endPinId);
        if (from == IdTable::kNone || to == IdTable::kNone)
            continue;
        LayoutLink& out = graph.links.emplace_back();
        out.from = static_cast<int>(pinPlaces[from].node);
        out.to = static_cast<int>(pinPlaces[to].node);
        out.fromY = pinHeight(link.startPinId, pinPlaces[from], false);
        out.toY = pinHeight(link.endPinId, pinPlaces[to], true);
        out.input = static_cast<int>(pinPlaces[to].slot);
    }

    const std::vector<ImVec2> positions = LayeredLayout(graph);
    size_t moved = 0;
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        const ImVec2 was = graph.nodes[i].position, now = positions[i];
        if (was.x == now.x && was.y == now.y)
            continue;
        nodekit::SetNodePosition(nodes[i]->id, now);
        ++moved;
    }
    return moved;
}
