// Hover, selection, node dragging and box selection.
//
// Input is read at Begin, against the layout of the last frame: that is what
// the user sees under the mouse, and it lets the gestures answer in the very
// frame of a press or a release.
#include <cfloat>
#include <cmath>

#include "nodekit_internal.h"

namespace nodekit {

namespace {

// In screen pixels; UpdateHover divides it by the zoom, giving 10 units at zoom 0.5.
constexpr float LinkHitPixels = 5.0f;

// A click belongs to the canvas unless a widget was under the mouse or
// holds the mouse. A text field being edited gives way.
bool MayTakeClick(const EditorContext& ed)
{
    // The hover of the previous frame is used because the widgets of this one have not been
    // submitted yet at Begin. TakeLateClick covers the clicks this turns away wrongly.
    ImGuiContext& g = *GImGui;
    if (g.HoveredIdPreviousFrame != 0 && g.HoveredIdPreviousFrame != ed.canvasId)
        return false;
    if (g.ActiveId != 0 && g.ActiveId != ed.canvasId && !IsTextFieldActive())
        return false;
    return true;
}

// Rebuilds the selection from nothing on each frame of the drag, so items the box no longer
// touches drop out again. With Ctrl the selection from before the press is put back first and the
// box adds to it.
void ApplyBoxSelection(EditorContext& ed)
{
    ClearSelectionOf(ed);
    if (ed.pressCtrl)
    {
        for (NodeId id : ed.boxBaseNodes)
            if (const int index = FindNodeIndex(ed, id); index >= 0)
                SetNodeSelected(ed, index, true);
        for (LinkId id : ed.boxBaseLinks)
            if (const int index = FindLinkIndex(ed, id); index >= 0)
                SetLinkSelected(ed, index, true);
    }
    const ImRect box = ed.boxRect;
    // The grid only narrows the candidates; the exact overlap is tested here.
    ed.nodeGrid.Query(box, [&](int index) {
        const NodeData& node = ed.nodes[index];
        if (node.alive && node.laidOut && !node.selected && node.Rect().Overlaps(box))
            SetNodeSelected(ed, index, true);
    });
    ed.linkGrid.Query(box, [&](int index) {
        const LinkData& link = ed.links[index];
        // The bounds are the cheap test. A curve can still pass around a box that its bounds
        // overlap, so the curve itself is tested last.
        if (link.alive && link.hasGeometry && !link.selected && link.bounds.Overlaps(box) &&
            CurveTouchesRect(LinkCurve(link.p0, link.p3, link.strength), box))
            SetLinkSelected(ed, index, true);
    });
}

// Starts the gesture that fits what is hovered. The pin is tested first because UpdateHover sets
// hoveredNode along with hoveredPin, and a press on a pin must not select or drag its node.
void PressAt(EditorContext& ed)
{
    ImGuiIO& io = ImGui::GetIO();
    ed.pressCanvas = ed.mouseCanvas;
    ed.pressCtrl = io.KeyCtrl;
    ed.moved = false;
    ed.dragging = false;
    ed.boxSelecting = false;
    ImGui::FocusWindow(ed.window);
    // Holding the active id keeps other widgets from reacting to the mouse until Release gives it
    // up.
    ImGui::SetActiveID(ed.canvasId, ed.window);

    if (ed.hoveredPin != 0)
    {
        ed.press = Press::Pin;
        ed.create = CreateState();
        ed.create.active = true;
        ed.create.startPin = ed.hoveredPin;
        return;
    }
    if (ed.hoveredNode != 0)
    {
        const int index = FindNodeIndex(ed, ed.hoveredNode);
        ed.press = Press::Node;
        ed.pressNode = index;
        // Taken before the selection changes, as Release needs to know whether the node was
        // selected before the press.
        ed.pressNodeWasSelected = ed.nodes[index].selected;
        if (ed.pressCtrl)
            SetNodeSelected(ed, index, !ed.nodes[index].selected);
        else if (!ed.nodes[index].selected)
        {
            ClearSelectionOf(ed);
            SetNodeSelected(ed, index, true);
        }
        BringToFront(ed, index);
        return;
    }
    if (ed.hoveredLink != 0)
    {
        const int index = FindLinkIndex(ed, ed.hoveredLink);
        ed.press = Press::Link;
        if (ed.pressCtrl)
            SetLinkSelected(ed, index, !ed.links[index].selected);
        else
        {
            ClearSelectionOf(ed);
            SetLinkSelected(ed, index, true);
        }
        return;
    }
    ed.press = Press::Empty;
    // The base that ApplyBoxSelection restores when the box is drawn with Ctrl.
    ed.boxBaseNodes = ed.selectedNodes;
    ed.boxBaseLinks = ed.selectedLinks;
}

void Release(EditorContext& ed)
{
    switch (ed.press)
    {
    case Press::Node:
        if (ed.dragging)
            ed.dragEndFrame = ed.frame;
        // A plain click on a node of a group selects that node alone.
        if (!ed.moved && !ed.pressCtrl && ed.pressNodeWasSelected && ed.pressNode >= 0 && ed.nodes[ed.pressNode].alive)
        {
            ClearSelectionOf(ed);
            SetNodeSelected(ed, ed.pressNode, true);
        }
        break;
    case Press::Empty:
        // A box selection has set moved, so its result survives the release; a plain click on
        // empty canvas clears the selection.
        if (!ed.moved && !ed.pressCtrl)
            ClearSelectionOf(ed);
        break;
    case Press::Pin:
        // A gesture cancelled by UpdateCreate is no longer active and drops nothing.
        if (ed.create.active)
            ed.create.dropped = true;
        break;
    default: break;
    }
    // Another widget may have taken the active id meanwhile; that one is left alone.
    if (ImGui::GetActiveID() == ed.canvasId)
        ImGui::ClearActiveID();
    ed.press = Press::None;
    ed.pressNode = -1;
    ed.dragging = false;
    ed.boxSelecting = false;
}

} // namespace

bool IsTextFieldActive()
{
    ImGuiContext& g = *GImGui;
    // InputTextState keeps the id of the last edited field after editing ends, so it counts only
    // while that field is the active item.
    return g.ActiveId != 0 && g.InputTextState.ID == g.ActiveId;
}

// Finds the topmost node under the mouse and then a pin within it; links are tried only where no
// node is hit, as nodes are drawn over them.
void UpdateHover(EditorContext& ed)
{
    ed.hoveredNode = ed.hoveredPin = ed.hoveredLink = 0;
    if (!ed.hovered || ed.panning || ed.onMinimap)
        return;
    const ImVec2 p = ed.mouseCanvas;
    int best = -1, bestRank = -2;
    ed.nodeGrid.Query(ImRect(p, p), [&](int index) {
        const NodeData& node = ed.nodes[index];
        if (!node.alive || node.deleted || !node.laidOut || !node.Rect().Contains(p))
            return;
        // FinishCanvasDrawing stamps the rank, which is valid only if the node was drawn last
        // frame. Others get -1: they lose to any drawn node but still beat the starting -2.
        const int rank = node.rankFrame == ed.frame - 1 ? node.drawRank : -1;
        if (rank > bestRank)
        {
            best = index;
            bestRank = rank;
        }
    });
    if (best >= 0)
    {
        ed.hoveredNode = ed.nodes[best].id;
        for (int pin = ed.nodes[best].firstPin; pin >= 0; pin = ed.pins[pin].nextPin)
            if (ed.pins[pin].rect.Contains(p))
            {
                ed.hoveredPin = ed.pins[pin].id;
                break;
            }
        return;
    }

    const float tolerance = LinkHitPixels / ed.zoom;
    float bestDistance = FLT_MAX;
    ed.linkGrid.Query(ImRect(p - ImVec2(tolerance, tolerance), p + ImVec2(tolerance, tolerance)), [&](int index) {
        const LinkData& link = ed.links[index];
        if (!link.alive || link.deleted || !link.hasGeometry)
            return;
        // Thickness is in canvas units: at zoom 0.5 a link 2 units thick is hit up to 10 + 1 = 11
        // units from its centre line.
        const float reach = tolerance + link.thickness * 0.5f;
        if (p.x < link.bounds.Min.x - reach || p.x > link.bounds.Max.x + reach || p.y < link.bounds.Min.y - reach ||
            p.y > link.bounds.Max.y + reach)
            return;
        const float distance = CurveDistance(LinkCurve(link.p0, link.p3, link.strength), p);
        // Among links within reach the nearest wins, not the one drawn last.
        if (distance <= reach && distance < bestDistance)
        {
            bestDistance = distance;
            ed.hoveredLink = link.id;
        }
    });
}

void UpdateMouse(EditorContext& ed)
{
    // A dropped gesture has had its frame to be accepted and goes now. A cancelled one waits until
    // the press is over, so the held button cannot bring it back.
    if (ed.create.dropped || (!ed.create.active && ed.create.startPin != 0 && ed.press != Press::Pin))
        ed.create = CreateState();

    const int button = ed.config.SelectButtonIndex;
    if (ed.press == Press::None)
    {
        if (ed.hovered && !ed.onMinimap && ImGui::IsMouseClicked(button) && MayTakeClick(ed))
            PressAt(ed);
        return;
    }

    // ImGui gives up an active id that is not kept alive during a frame.
    ImGui::KeepAliveID(ed.canvasId);
    // Stays set once the threshold is passed, so returning to the start point does not turn a drag
    // back into a click.
    if (!ed.moved && ImGui::IsMouseDragPastThreshold(button))
        ed.moved = true;
    if (ed.press == Press::Node && ed.moved && ed.config.DragButtonIndex == button)
    {
        if (!ed.dragging)
        {
            // Start positions are recorded once, and each frame adds the whole distance from the
            // press to them. Rounding errors therefore do not build up: a mouse moved by 3.6 units
            // puts a node from 0.5 to 4.5.
            ed.dragging = true;
            ed.dragStarts.clear();
            // A node just Ctrl+clicked out of the selection drags nothing.
            if (ed.nodes[ed.pressNode].alive && ed.nodes[ed.pressNode].selected)
                for (NodeId id : ed.selectedNodes)
                    if (const int index = FindNodeIndex(ed, id); index >= 0)
                        ed.dragStarts.push_back({index, ed.nodes[index].pos});
        }
        // Every dragged node moves by the same whole number of units.
        const ImVec2 delta(std::round(ed.mouseCanvas.x - ed.pressCanvas.x), std::round(ed.mouseCanvas.y - ed.pressCanvas.y));
        for (const DragStart& start : ed.dragStarts)
            if (ed.nodes[start.node].alive)
                MoveNode(ed, start.node, start.pos + delta);
    }
    if (ed.press == Press::Empty && ed.moved)
    {
        ed.boxSelecting = true;
        // Sorts the corners for drags in any direction: a press at (50, 40) with the mouse at (10,
        // 90) gives (10, 40) to (50, 90).
        ed.boxRect = ImRect(ImMin(ed.pressCanvas, ed.mouseCanvas), ImMax(ed.pressCanvas, ed.mouseCanvas));
        ApplyBoxSelection(ed);
    }
    // Comes last so that the release frame still applies the final mouse position.
    if (!ImGui::IsMouseDown(button))
        Release(ed);
}

// A click Begin left alone because a widget was under the mouse a frame ago
// (the mouse moved off it and pressed at once) is ours if no widget took it.
void TakeLateClick(EditorContext& ed)
{
    // Runs after the widgets have had their turn: the canvas being the hovered item shows that
    // none of them claimed the mouse. A click that PressAt already took has set press and is not
    // taken twice.
    if (ed.press == Press::None && ed.hovered && !ed.onMinimap && ImGui::IsMouseClicked(ed.config.SelectButtonIndex) &&
        GImGui->HoveredId == ed.canvasId)
        PressAt(ed);
}

// The counter only rises, so the node raised last sorts on top in FinishCanvasDrawing, where a
// zOrder of 0 stands for never raised.
void BringToFront(EditorContext& ed, int node) { ed.nodes[node].zOrder = ++ed.zCounter; }

// Keeps the node's flag and the id list in step, so selection changes should go through here. The
// early return prevents duplicate ids, and erasing in place keeps the order of selection.
void SetNodeSelected(EditorContext& ed, int index, bool selected)
{
    NodeData& node = ed.nodes[index];
    if (node.selected == selected)
        return;
    node.selected = selected;
    if (selected)
        ed.selectedNodes.push_back(node.id);
    else
        for (size_t i = 0; i < ed.selectedNodes.size(); ++i)
            if (ed.selectedNodes[i] == node.id)
            {
                ed.selectedNodes.erase(ed.selectedNodes.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
}

// The same pairing of flag and list for links.
void SetLinkSelected(EditorContext& ed, int index, bool selected)
{
    LinkData& link = ed.links[index];
    if (link.selected == selected)
        return;
    link.selected = selected;
    if (selected)
        ed.selectedLinks.push_back(link.id);
    else
        for (size_t i = 0; i < ed.selectedLinks.size(); ++i)
            if (ed.selectedLinks[i] == link.id)
            {
                ed.selectedLinks.erase(ed.selectedLinks.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
}

// Clears the flags directly, since SetNodeSelected and SetLinkSelected would erase from the lists
// being walked. Ids that no longer resolve are skipped and vanish with the lists.
void ClearSelectionOf(EditorContext& ed)
{
    for (NodeId id : ed.selectedNodes)
        if (const int index = FindNodeIndex(ed, id); index >= 0)
            ed.nodes[index].selected = false;
    for (LinkId id : ed.selectedLinks)
        if (const int index = FindLinkIndex(ed, id); index >= 0)
            ed.links[index].selected = false;
    ed.selectedNodes.clear();
    ed.selectedLinks.clear();
}

void DrawSelectionRect(EditorContext& ed, ImDrawList* drawList)
{
    if (!ed.boxSelecting)
        return;
    drawList->AddRectFilled(ed.boxRect.Min, ed.boxRect.Max, ed.style.SelectionRectColor);
    // The rectangle is in canvas units, so 1 / zoom keeps its border one pixel wide.
    drawList->AddRect(ed.boxRect.Min, ed.boxRect.Max, ed.style.SelectionRectBorderColor, 0.0f, 0, 1.0f / ed.zoom);
}

} // namespace nodekit
