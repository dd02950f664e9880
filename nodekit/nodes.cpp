// Nodes and pins: BeginNode/EndNode measure what the caller submits, the
// kit keeps the outer size and the pin pivots for the frames in which the
// caller skips a node's contents.
#include <algorithm>
#include <cstring>

#include "nodekit_internal.h"

namespace nodekit {

namespace {

// Replaces Dear ImGui's record of the last item with the node's rectangle, so item queries made
// after EndNode answer for the node and not for the last widget inside it.
void SetLastItem(const ImRect& rect, bool visible)
{
    ImGuiContext& g = *GImGui;
    g.LastItemData.ID = 0;
    g.LastItemData.Rect = rect;
    g.LastItemData.NavRect = rect;
    g.LastItemData.InFlags = ImGuiItemFlags_None;
    g.LastItemData.StatusFlags = visible ? ImGuiItemStatusFlags_Visible : ImGuiItemStatusFlags_None;
}

// The node submitted k-th usually comes k-th again: try that before hashing.
int LookUpSubmittedNode(EditorContext& ed, NodeId id)
{
    // BeginNode pushes to nodeOrder after this lookup, so its size is the position being filled:
    // with three nodes submitted, the guess is lastNodeOrder[3].
    const size_t k = ed.nodeOrder.size();
    if (k < ed.lastNodeOrder.size())
    {
        const int guess = ed.lastNodeOrder[k];
        // The remembered index is a frame old. The slot may have been freed or given to another
        // node since, so both the alive flag and the id must match before it is used.
        if (guess < static_cast<int>(ed.nodes.size()) && ed.nodes[guess].alive && ed.nodes[guess].id == id)
            return guess;
    }
    const int index = ed.nodeMap.Find(id);
    return index >= 0 ? index : CreateNode(ed, id);
}

// Follows the pointer to each link rather than the pins, so the head needs no special case: in the
// list 7, 4, 2, removing 4 writes 2 into pin 7's nextPin. The pin's node field is left as it was,
// so the caller must free the pin or give it a new node.
void UnlinkPin(EditorContext& ed, int nodeIndex, int pinIndex)
{
    int* link = &ed.nodes[nodeIndex].firstPin;
    while (*link >= 0 && *link != pinIndex)
        link = &ed.pins[*link].nextPin;
    if (*link == pinIndex)
        *link = ed.pins[pinIndex].nextPin;
    ed.pins[pinIndex].nextPin = -1;
}

// Takes a freed slot if there is one, else grows ed.pins. Growth can move the array, so a PinData
// reference held across this call may dangle; hold indices instead.
int CreatePin(EditorContext& ed, PinId id)
{
    int index;
    if (!ed.freePins.empty())
    {
        index = ed.freePins.back();
        ed.freePins.pop_back();
        ed.pins[index] = PinData();
    }
    else
    {
        index = static_cast<int>(ed.pins.size());
        ed.pins.emplace_back();
    }
    ed.pins[index].id = id;
    ed.pins[index].alive = true;
    ed.pinMap.Insert(id, index);
    ++ed.pinsCreated;
    return index;
}

} // namespace

void UseTopLayer(EditorContext& ed)
{
    // While suspended, drawing belongs to the screen layer, so the layer is left alone then, as it
    // is outside a frame.
    if (ed.inBegin && !ed.suspended)
        ed.layers.Use(ed.window->DrawList, ed.topChannel);
}

// Returns whether the caller should submit the node's contents. EndNode is due in both cases,
// because the node is already current when false is returned.
bool BeginNode(NodeId id)
{
    EditorContext& ed = Current();
    IM_ASSERT(ed.inBegin && !ed.suspended && ed.currentNode < 0 && "nodekit: BeginNode outside Begin/End or nested");
    const int index = LookUpSubmittedNode(ed, id);
    ed.nodeOrder.push_back(index);
    ed.currentNode = index;
    NodeData& node = ed.nodes[index];
    // A node submitted twice in one frame is counted once.
    if (node.lastFrame != ed.frame)
    {
        node.lastFrame = ed.frame;
        ++ed.stampedNodes;
    }

    bool onScreen;
    if (node.laidOut)
    {
        onScreen = node.Rect().Overlaps(ed.viewRect);
        if (!onScreen || ed.simplified)
        {
            // Off screen (or too small to read): the caller may skip the
            // contents, unless a refresh pass wants this node measured again.
            // A widget in use (a field being typed into) stays alive while
            // its node scrolls away.
            const bool holdsActiveWidget = index == ed.activeWidgetNode && ed.activeWidgetId == GImGui->ActiveId;
            // A refresh pass started at frame 50 measures a node last laid out at 42 again, but
            // not one laid out at 50 or later.
            const bool refresh = node.stale || (ed.refreshing && node.layoutFrame < ed.refreshFrame);
            if (!holdsActiveWidget)
            {
                // UpdateRefresh reads this count at the next Begin and keeps the pass going while
                // it is not zero. The test comes before the decrement below so that both agree: a
                // budget of 1 lays this node out, a budget of 0 defers it.
                if (refresh && ed.layoutBudget <= 0)
                    ++ed.deferredLayouts;
                if (!refresh || ed.layoutBudget-- <= 0)
                {
                    node.skipped = true;
                    node.boxOnly = false;
                    if (onScreen)
                        ed.drawnNodes.push_back(index); // drawn as a plain box
                    return false;
                }
            }
        }
    }
    else
    {
        // Never laid out: guess its size from the last node measured.
        onScreen = ImRect(node.pos, node.pos + ed.typicalNodeSize).Overlaps(ed.viewRect);
        // The && matters: a new node on screen is measured at once and takes nothing from the
        // budget.
        if (!onScreen && ed.layoutBudget-- <= 0)
        {
            ++ed.deferredLayouts;
            node.skipped = true;
            node.boxOnly = false;
            return false;
        }
    }

    node.skipped = false;
    node.layoutFrame = ed.frame;
    // On screen but too small to read (a file opened while zoomed out): it
    // is measured as if off screen, and shows as the plain box it would be
    // once known, not with every letter of its contents.
    node.boxOnly = onScreen && ed.simplified;
    ImDrawList* drawList = ed.window->DrawList;
    if (node.boxOnly)
    {
        // Its widgets are clipped away and whatever the caller paints for it
        // goes to a layer that is never shown.
        node.bgChannel = node.fgChannel = ed.hiddenChannel;
        ed.layers.Use(drawList, ed.hiddenChannel);
        const ImVec2 nowhere(-4 * CanvasLimit, -4 * CanvasLimit);
        // The last argument stops this rectangle from being intersected with the current one.
        // EndNode pops it under the same boxOnly flag, so the flag must not change in between.
        ImGui::PushClipRect(nowhere, nowhere + ImVec2(1, 1), false);
        ed.drawnNodes.push_back(index);
    }
    else if (onScreen)
    {
        // Two layers, because the frame can be drawn only in EndNode, once the size is known, yet
        // has to lie beneath contents drawn earlier.
        node.bgChannel = ed.layers.Add();
        node.fgChannel = ed.layers.Add();
        ed.layers.Use(drawList, node.fgChannel);
        ed.drawnNodes.push_back(index);
    }
    else
    {
        // Measured only: its widgets are clipped away, it gets no layers.
        node.bgChannel = node.fgChannel = -1;
        ed.layers.Use(drawList, ed.topChannel);
    }
    // Kept for EndNode, so that a style change between the two calls cannot make the start
    // position and the size disagree.
    ed.nodePadding = ed.style.NodePadding;

    ImGuiWindow* window = ed.window;
    const ImVec2 start(node.pos.x + ed.nodePadding.x, node.pos.y + ed.nodePadding.y);
    // The line state is reset along with the cursor; otherwise a SameLine or a tall line left by
    // earlier items would shift this node's first widget.
    window->DC.CursorPos = window->DC.CursorPosPrevLine = start;
    window->DC.CurrLineSize = window->DC.PrevLineSize = ImVec2(0, 0);
    window->DC.CurrLineTextBaseOffset = window->DC.PrevLineTextBaseOffset = 0.0f;
    window->DC.IsSameLine = false;
    // EndNode compares this with the value after the contents to tell whether the active widget
    // was submitted inside this node.
    ed.aliveBeforeNode = GImGui->ActiveIdIsAlive;
    ImGui::PushID(reinterpret_cast<void*>(static_cast<uintptr_t>(id)));
    ImGui::BeginGroup();
    return true;
}

void EndNode()
{
    EditorContext& ed = Current();
    IM_ASSERT(ed.currentNode >= 0 && ed.currentPin < 0 && "nodekit: EndNode without BeginNode, or inside a pin");
    const int index = ed.currentNode;
    // Cleared before the early return below, so a skipped node does not block the next BeginNode.
    ed.currentNode = -1;
    NodeData& node = ed.nodes[index];
    if (node.skipped)
    {
        SetLastItem(node.Rect(), false);
        return;
    }

    ImGui::EndGroup();
    ImGui::PopID();
    if (node.boxOnly)
        ImGui::PopClipRect();
    ImGuiContext& g = *GImGui;
    // The active widget was not alive before this node and is now, so it belongs to this node.
    // BeginNode uses the pair stored here to go on laying the node out off screen.
    if (g.ActiveId != 0 && g.ActiveIdIsAlive == g.ActiveId && ed.aliveBeforeNode != g.ActiveId && g.ActiveId != ed.canvasId)
    {
        ed.activeWidgetNode = index;
        ed.activeWidgetId = g.ActiveId;
    }
    // This is the group's bounding box, which EndGroup has just made the last item.
    const ImRect content = g.LastItemData.Rect;
    const ImVec4 pad = ed.nodePadding;
    // With the node at x 100, contents ending at 220 and a right padding of 8, the width is 220 -
    // 100 + 8 = 128. An empty node still gets the sum of its paddings.
    const ImVec2 size(ImMax(content.Max.x - node.pos.x + pad.z, pad.x + pad.z), ImMax(content.Max.y - node.pos.y + pad.w, pad.y + pad.w));
    if (!node.laidOut || size.x != node.size.x || size.y != node.size.y)
    {
        const ImRect before = node.Rect();
        node.size = size;
        const ImRect after = node.Rect();
        NodeRectChanged(ed, &before, &after);
    }
    if (!node.laidOut)
        ++ed.laidOutNodes;
    node.laidOut = true;
    node.stale = false;
    ed.typicalNodeSize = node.size;
    ed.nodeGrid.Update(index, node.cells, node.Rect());

    // Pins not submitted in this layout are gone.
    for (int p = node.firstPin; p >= 0;)
    {
        // Read first, because UnlinkPin resets nextPin and FreePin gives up the slot.
        const int next = ed.pins[p].nextPin;
        // BeginPin stamps lastFrame. Skipped nodes returned earlier, so they keep their pins
        // although none were submitted.
        if (ed.pins[p].lastFrame != ed.frame)
        {
            UnlinkPin(ed, index, p);
            FreePin(ed, p);
        }
        p = next;
    }
    UpdateNodeLinks(ed, index);

    ImDrawList* drawList = ed.window->DrawList;
    // A box-only node has a valid channel too, the hidden one, hence the second test.
    if (node.bgChannel >= 0 && !node.boxOnly)
        DrawNodeFrame(ed, node, drawList, false);
    const ImRect rect = node.Rect();
    SetLastItem(rect, rect.Overlaps(ed.viewRect));
    ed.layers.Use(drawList, ed.topChannel);
}

void SetNodeHeader(ImU32 color, float height, const char* title, const char* titleEnd)
{
    EditorContext& ed = Current();
    IM_ASSERT(ed.currentNode >= 0 && "nodekit: SetNodeHeader outside BeginNode/EndNode");
    NodeData& node = ed.nodes[ed.currentNode];
    if (node.headerColor != color)
        PictureChanged(ed, node.Rect());
    node.headerColor = color;
    // The height argument is used as the canvas y of the header's lower edge: 324 for a node at y
    // 300 gives 24, and a value above the node's top gives 0.
    node.headerHeight = ImMax(height - node.pos.y, 0.0f);
    const size_t length = titleEnd ? static_cast<size_t>(titleEnd - title) : std::strlen(title);
    // Compares in place, so an unchanged title builds no string.
    if (node.title >= 0 && ed.titles[static_cast<size_t>(node.title)].compare(0, std::string::npos, title, length) == 0)
        return;
    std::string text(title, length);
    const auto found = ed.titleIndex.find(text);
    if (found != ed.titleIndex.end())
        node.title = found->second;
    else
    {
        node.title = static_cast<int>(ed.titles.size());
        // The map takes its copy before the text is moved into titles; swapping these lines would
        // index an emptied string.
        ed.titleIndex.emplace(text, node.title);
        ed.titles.push_back(std::move(text));
    }
}

// Gives a node the model's measured layout without submitting its contents. The pins must be
// listed in the model's order. Every return of false comes before the target node or its pins are
// touched.
bool CopyNodeLayout(NodeId id, NodeId model, const PinId* pins, int pinCount)
{
    EditorContext& ed = Current();
    const int from = FindNodeIndex(ed, model), to = FindNodeIndex(ed, id);
    if (from < 0 || to < 0 || from == to || !ed.nodes[from].laidOut || ed.nodes[from].stale)
        return false;
    // The model's pins in the order they were first submitted: its list runs backwards.
    std::vector<int>& modelPins = ed.pinScratch;
    modelPins.clear();
    for (int p = ed.nodes[from].firstPin; p >= 0; p = ed.pins[p].nextPin)
        modelPins.push_back(p);
    if (static_cast<int>(modelPins.size()) != pinCount)
        return false;
    // New pins go to the front of a node's list, so pins first submitted as 11, 12, 13 are stored
    // as 13, 12, 11.
    std::reverse(modelPins.begin(), modelPins.end());

    // Pins of an earlier layout that this one does not name are gone.
    for (int p = ed.nodes[to].firstPin; p >= 0;)
    {
        const int next = ed.pins[p].nextPin;
        bool named = false;
        for (int k = 0; k < pinCount && !named; ++k)
            named = pins[k] == ed.pins[p].id;
        if (!named)
        {
            UnlinkPin(ed, to, p);
            FreePin(ed, p);
        }
        p = next;
    }
    // A model at (100, 50) and a target at (400, 80) give (300, 30), so a pivot at (110, 70) is
    // copied to (410, 100).
    const ImVec2 offset = ed.nodes[to].pos - ed.nodes[from].pos;
    for (int k = 0; k < pinCount; ++k)
    {
        IM_ASSERT(pins[k] != 0 && "nodekit: 0 is no pin id");
        int index = ed.pinMap.Find(pins[k]);
        if (index < 0)
            index = CreatePin(ed, pins[k]);
        if (ed.pins[index].node != to)
        {
            if (ed.pins[index].node >= 0)
                UnlinkPin(ed, ed.pins[index].node, index);
            ed.pins[index].node = to;
            ed.pins[index].nextPin = ed.nodes[to].firstPin;
            ed.nodes[to].firstPin = index;
        }
        // Both references are taken after CreatePin, which may have moved the array.
        const PinData& source = ed.pins[modelPins[k]];
        PinData& pin = ed.pins[index];
        pin.kind = source.kind;
        pin.rect = ImRect(source.rect.Min + offset, source.rect.Max + offset);
        pin.pivot = source.pivot + offset;
        pin.lastFrame = ed.frame;
    }
    NodeData& node = ed.nodes[to];
    const ImRect before = node.Rect();
    node.size = ed.nodes[from].size;
    // A node of the model's type and texts shows the same header.
    node.headerColor = ed.nodes[from].headerColor;
    node.headerHeight = ed.nodes[from].headerHeight;
    node.title = ed.nodes[from].title;
    if (!node.laidOut)
        ++ed.laidOutNodes;
    node.laidOut = true;
    node.stale = false;
    // Counts as a measurement, so a running refresh pass does not ask for this node again.
    node.layoutFrame = ed.frame;
    const ImRect after = node.Rect();
    NodeRectChanged(ed, &before, &after);
    ed.nodeGrid.Update(to, node.cells, node.Rect());
    UpdateNodeLinks(ed, to);
    return true;
}

ImDrawList* GetNodeBackgroundDrawList(NodeId id)
{
    EditorContext& ed = Current();
    if (!ed.inBegin)
        return ImGui::GetWindowDrawList();
    ImDrawList* drawList = ed.window->DrawList;
    const NodeData* node = FindNode(ed, id);
    // Channel numbers hold for one frame only, so a node not laid out in this frame, or one
    // without layers, falls back to the top layer.
    if (!ed.suspended)
        ed.layers.Use(drawList, node && node->layoutFrame == ed.frame && !node->skipped && node->bgChannel >= 0 ? node->bgChannel : ed.topChannel);
    return drawList;
}

// ---------------------------------------------------------------------------
// Pins.

void BeginPin(PinId id, PinKind kind)
{
    EditorContext& ed = Current();
    IM_ASSERT(ed.currentNode >= 0 && ed.currentPin < 0 && "nodekit: BeginPin outside a node or nested");
    IM_ASSERT(id != 0 && "nodekit: 0 is no pin id");
    int index = ed.pinMap.Find(id);
    if (index < 0)
        index = CreatePin(ed, id);
    PinData& pin = ed.pins[index];
    // A pin that moved here from another node leaves that node's list first, since one nextPin
    // cannot serve two lists.
    if (pin.node != ed.currentNode)
    {
        if (pin.node >= 0)
            UnlinkPin(ed, pin.node, index);
        pin.node = ed.currentNode;
        pin.nextPin = ed.nodes[ed.currentNode].firstPin;
        ed.nodes[ed.currentNode].firstPin = index;
    }
    pin.kind = kind;
    pin.lastFrame = ed.frame;
    // Reset for each pin, so PinPivotAlignment and PinPivotSize affect only the pin they are
    // called in. Left alone, the pivot is the pin's centre.
    ed.pinPivotAlignment = ImVec2(0.5f, 0.5f);
    ed.pinPivotSize = ImVec2(0, 0);
    ed.currentPin = index;
    ImGui::BeginGroup();
}

void PinPivotAlignment(const ImVec2& alignment)
{
    EditorContext& ed = Current();
    IM_ASSERT(ed.currentPin >= 0 && "nodekit: PinPivotAlignment outside BeginPin/EndPin");
    ed.pinPivotAlignment = alignment;
}

void PinPivotSize(const ImVec2& size)
{
    EditorContext& ed = Current();
    IM_ASSERT(ed.currentPin >= 0 && "nodekit: PinPivotSize outside BeginPin/EndPin");
    ed.pinPivotSize = size;
}

void EndPin()
{
    EditorContext& ed = Current();
    IM_ASSERT(ed.currentPin >= 0 && "nodekit: EndPin without BeginPin");
    PinData& pin = ed.pins[ed.currentPin];
    ed.currentPin = -1;
    ImGui::EndGroup();
    pin.rect = GImGui->LastItemData.Rect;
    const ImVec2 size = ed.pinPivotSize, alignment = ed.pinPivotAlignment;
    const ImVec2 room = pin.rect.GetSize() - size;
    // Places a box of the pivot size inside the pin and takes its centre. For a pin from x 100 to
    // 120, size 8 and alignment 1, the room is 12 and the pivot 100 + 12 + 4 = 116, with the box
    // flush right.
    pin.pivot = ImVec2(pin.rect.Min.x + room.x * alignment.x + size.x * 0.5f, pin.rect.Min.y + room.y * alignment.y + size.y * 0.5f);

    const NodeData& node = ed.nodes[pin.node];
    if (node.bgChannel >= 0 && (ed.hoveredPin == pin.id || (ed.create.active && ed.create.startPin == pin.id)))
    {
        ImDrawList* drawList = ed.window->DrawList;
        ed.layers.Use(drawList, node.bgChannel);
        drawList->AddRectFilled(pin.rect.Min, pin.rect.Max, ed.style.HoveredPinColor, 4.0f);
        // Back to the contents' layer, or the node's remaining widgets would be drawn into the
        // background.
        ed.layers.Use(drawList, node.fgChannel);
    }
}

} // namespace nodekit
