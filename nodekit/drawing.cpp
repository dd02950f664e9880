// Drawing: the background grid, node frames and highlights, and the end of
// the frame that orders the layers and maps them onto the screen.
#include <algorithm>
#include <cmath>

#include "nodekit_internal.h"

namespace nodekit {

namespace {

ImU32 BorderColor(const EditorContext& ed, const NodeData& node, float* width)
{
    if (node.selected)
    {
        *width = ed.style.SelectedNodeBorderWidth;
        return ed.style.SelectedNodeBorderColor;
    }
    if (node.id == ed.hoveredNode)
    {
        *width = ed.style.HoveredNodeBorderWidth;
        return ed.style.HoveredNodeBorderColor;
    }
    *width = ed.style.NodeBorderWidth;
    return ed.style.NodeBorderColor;
}

// The header colour over the node's background, as a header band looks.
ImU32 HeaderOverBackground(ImU32 header, ImU32 background)
{
    const int a = static_cast<int>(header >> IM_COL32_A_SHIFT & 0xFF);
    auto channel = [&](int shift) {
        const int h = static_cast<int>(header >> shift & 0xFF), b = static_cast<int>(background >> shift & 0xFF);
        return static_cast<ImU32>((h * a + b * (255 - a)) / 255) << shift;
    };
    return channel(IM_COL32_R_SHIFT) | channel(IM_COL32_G_SHIFT) | channel(IM_COL32_B_SHIFT) |
           (background & IM_COL32_A_MASK);
}

// A node too small to read: its background with the header band, and the
// title in a size that can still be read, clipped to the node. Below a few
// pixels of height the whole box takes the header's colour, one rectangle
// as a plain box was.
void DrawNodeSummary(EditorContext& ed, const NodeData& node, ImDrawList* drawList, float rounding)
{
    // A node smaller than a pixel still shows as one, where it is.
    const float pixel = 1.0f / ed.zoom;
    ImRect rect = node.Rect();
    rect.Max = ImVec2(ImMax(rect.Max.x, rect.Min.x + pixel), ImMax(rect.Max.y, rect.Min.y + pixel));
    const ImU32 background = ed.style.NodeBackgroundColor;
    if (node.headerColor == 0)
    {
        drawList->AddRectFilled(rect.Min, rect.Max, background, rounding);
        return;
    }
    const ImU32 header = HeaderOverBackground(node.headerColor, background);
    const float screenHeight = rect.GetHeight() * ed.zoom;
    const float titlePixels = ImMin(ed.style.SummaryTitleHeight * ed.displayScale, screenHeight - 2.0f);
    const std::string* title = node.title >= 0 ? &ed.titles[static_cast<size_t>(node.title)] : nullptr;
    if (titlePixels < ed.style.SummaryTitleMinHeight * ed.displayScale || !title || title->empty())
    {
        drawList->AddRectFilled(rect.Min, rect.Max, header, rounding);
        return;
    }
    const float unit = 1.0f / ed.zoom;
    const float bandBottom = ImMin(rect.Min.y + ImMax(node.headerHeight, (titlePixels + 4.0f) * unit), rect.Max.y);
    drawList->AddRectFilled(rect.Min, rect.Max, background, rounding);
    drawList->AddRectFilled(rect.Min, ImVec2(rect.Max.x, bandBottom), header, rounding, ImDrawFlags_RoundCornersTop);
    const ImVec4 clip(rect.Min.x + 2.0f * unit, rect.Min.y, rect.Max.x - 2.0f * unit, bandBottom);
    drawList->AddText(ImGui::GetFont(), titlePixels * unit, ImVec2(rect.Min.x + 4.0f * unit, rect.Min.y + 2.0f * unit),
                      IM_COL32_WHITE, title->data(), title->data() + title->size(), 0.0f, &clip);
}

} // namespace

void DrawBackground(EditorContext& ed, ImDrawList* drawList)
{
    const ImVec2 min = ed.screenMin, max = ed.screenMin + ed.screenSize;
    drawList->AddRectFilled(min, max, ed.style.BackgroundColor);

    // Grid lines at least 16 pixels apart, at any zoom. They are counted
    // across the screen, not stepped along the canvas: far out, a canvas
    // coordinate no longer changes by one step's size.
    float step = 32.0f;
    while (step * ed.zoom < 16.0f)
        step *= 4.0f;
    const float spacing = step * ed.zoom;
    const ImVec2 first((std::ceil(ed.origin.x / step) * step - ed.origin.x) * ed.zoom,
                       (std::ceil(ed.origin.y / step) * step - ed.origin.y) * ed.zoom);
    const int columns = static_cast<int>(ed.screenSize.x / spacing) + 1;
    for (int i = 0; i <= columns; ++i)
    {
        const float sx = min.x + first.x + spacing * static_cast<float>(i);
        if (sx >= max.x)
            break;
        drawList->AddLine(ImVec2(sx, min.y), ImVec2(sx, max.y), ed.style.GridColor);
    }
    const int rows = static_cast<int>(ed.screenSize.y / spacing) + 1;
    for (int i = 0; i <= rows; ++i)
    {
        const float sy = min.y + first.y + spacing * static_cast<float>(i);
        if (sy >= max.y)
            break;
        drawList->AddLine(ImVec2(min.x, sy), ImVec2(max.x, sy), ed.style.GridColor);
    }
}

// The background goes into the node's back layer, the border and highlight
// above its widgets. A simple node is one box in the shared layer.
void DrawNodeFrame(EditorContext& ed, const NodeData& node, ImDrawList* drawList, bool simple)
{
    const ImRect rect = node.Rect();
    float width = 0.0f;
    const ImU32 border = BorderColor(ed, node, &width);
    if (simple)
    {
        const float rounding = ed.style.NodeRounding * ed.zoom >= 1.0f ? ed.style.NodeRounding : 0.0f;
        DrawNodeSummary(ed, node, drawList, rounding);
        if (node.selected || node.id == ed.hoveredNode)
            drawList->AddRect(rect.Min, rect.Max, border, rounding, 0, ImMax(width, 2.0f / ed.zoom));
        return;
    }
    ed.layers.Use(drawList, node.bgChannel);
    drawList->AddRectFilled(rect.Min, rect.Max, ed.style.NodeBackgroundColor, ed.style.NodeRounding);
    ed.layers.Use(drawList, node.fgChannel);
    if (node.selected || node.id == ed.hoveredNode)
    {
        // A highlight outside the node, so it never covers its contents.
        const float grow = width * 0.5f;
        drawList->AddRect(rect.Min - ImVec2(grow, grow), rect.Max + ImVec2(grow, grow), border, ed.style.NodeRounding + grow, 0, width);
    }
    else if (ed.style.NodeBorderWidth > 0.0f)
        drawList->AddRect(rect.Min, rect.Max, border, ed.style.NodeRounding, 0, width);
}

// Links first, then the nodes in z order (those never raised in the order
// the caller submitted them, raised ones after, latest on top), then free
// drawing, then what was drawn while suspended.
void FinishCanvasDrawing(EditorContext& ed)
{
    ImDrawList* drawList = ed.window->DrawList;
    ed.layers.Use(drawList, ed.linksChannel);
    DrawLinks(ed, drawList);

    ed.layers.Use(drawList, ed.simpleChannel);
    ed.channelOrder.clear();
    if (ed.regionsChannel >= 0)
        ed.channelOrder.push_back(ed.regionsChannel);
    ed.channelOrder.push_back(ed.linksChannel);
    ed.channelOrder.push_back(ed.simpleChannel);
    ed.raisedNodes.clear();
    int rank = 0;
    auto emit = [&](int index) {
        NodeData& node = ed.nodes[index];
        node.drawRank = rank++;
        node.rankFrame = ed.frame;
        if (node.skipped || node.boxOnly)
            DrawNodeFrame(ed, node, drawList, true);
        else
        {
            ed.channelOrder.push_back(node.bgChannel);
            ed.channelOrder.push_back(node.fgChannel);
        }
    };
    for (int index : ed.drawnNodes)
        if (ed.nodes[index].zOrder != 0)
            ed.raisedNodes.push_back(index);
        else
            emit(index);
    std::sort(ed.raisedNodes.begin(), ed.raisedNodes.end(), [&](int a, int b) { return ed.nodes[a].zOrder < ed.nodes[b].zOrder; });
    for (int index : ed.raisedNodes)
        emit(index);
    ed.channelOrder.push_back(ed.topChannel);
    ed.channelOrder.push_back(ed.screenChannel);

    ed.layers.Use(drawList, 0);
    TransformCanvasDrawing(ed);
    ed.layers.Merge(drawList, ed.channelOrder.data(), static_cast<int>(ed.channelOrder.size()));
}

} // namespace nodekit
