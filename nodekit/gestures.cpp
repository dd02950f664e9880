// The create gesture (a link dragged from a pin) and the delete gesture (the
// Delete key proposes the selection). The kit proposes; the caller decides.
#include <algorithm>

#include "nodekit_internal.h"

namespace nodekit {

namespace {

// Sets the cursor as ImGui's SetCursorScreenPos does, so what the caller submits after a
// successful query, such as a label, appears at the mouse.
void MoveCursorToMouse(const EditorContext& ed)
{
    ed.window->DC.CursorPos = ed.mouseCanvas;
    ed.window->DC.IsSetPos = true;
}

void StyleCandidate(CreateState& create, const ImVec4& color, float thickness)
{
    create.color = ImGui::ColorConvertFloat4ToU32(color);
    create.thickness = thickness;
}

// A cached index counts only while its slot is alive and still holds the same id; otherwise the
// pin is looked up by id. Callers treat a negative result as an unknown pin.
int PinIndexOf(EditorContext& ed, int cached, PinId id)
{
    if (cached >= 0 && cached < static_cast<int>(ed.pins.size()) && ed.pins[cached].alive && ed.pins[cached].id == id)
        return cached;
    return FindPinIndex(ed, id);
}

// Links per node, for the links that go with an accepted node.
void BuildAdjacency(EditorContext& ed)
{
    DeleteState& d = ed.del;
    // One flat table: the links of node i are adjacency[adjacencyStart[i]] up to, but not
    // including, adjacency[adjacencyStart[i + 1]]. The extra entry closes the last node's range.
    d.adjacencyStart.assign(ed.nodes.size() + 1, 0);
    // Runs twice, to count and then to fill, so both passes must visit the same pairs. A link with
    // both ends on one node is visited once.
    auto forEachEnd = [&](auto&& visit) {
        for (int l = 0; l < static_cast<int>(ed.links.size()); ++l)
        {
            const LinkData& link = ed.links[l];
            if (!link.alive || link.deleted)
                continue;
            const int a = PinIndexOf(ed, link.startPin, link.startPinId);
            const int b = PinIndexOf(ed, link.endPin, link.endPinId);
            const int na = a >= 0 ? ed.pins[a].node : -1;
            const int nb = b >= 0 ? ed.pins[b].node : -1;
            if (na >= 0)
                visit(na, l);
            if (nb >= 0 && nb != na)
                visit(nb, l);
        }
    };
    // Counting one place further on lets the running sum turn counts into starts. With three
    // nodes, link 0 joining nodes 0 and 1 and link 1 joining 1 and 2, the counts 0, 1, 2, 1 become
    // 0, 1, 3, 4: node 1 owns entries 1 and 2.
    forEachEnd([&](int node, int) { ++d.adjacencyStart[node + 1]; });
    for (size_t i = 1; i < d.adjacencyStart.size(); ++i)
        d.adjacencyStart[i] += d.adjacencyStart[i - 1];
    d.adjacency.assign(d.adjacencyStart.back(), -1);
    std::vector<int>& fill = d.scratch;
    // A write position per node, advanced while filling, so that adjacencyStart itself stays
    // intact.
    fill.assign(d.adjacencyStart.begin(), d.adjacencyStart.end() - 1);
    forEachEnd([&](int node, int link) { d.adjacency[fill[node]++] = link; });
    d.adjacencyBuilt = true;
}

} // namespace

// ---------------------------------------------------------------------------
// Create.

void UpdateCreate(EditorContext& ed)
{
    CreateState& create = ed.create;
    // These last one frame; active, startPin and dropped carry the gesture from frame to frame.
    create.inBlock = create.queried = create.rejected = false;
    create.candidatePin = 0;
    create.overEmpty = false;
    if (!create.active)
        return;
    // Escape, or the loss of the start pin, cancels the gesture while the button may still be
    // down. startPin is left set, which lets UpdateMouse discard the state once the press has
    // ended.
    if (ImGui::IsKeyPressed(ImGuiKey_Escape, false) || FindPin(ed, create.startPin) == nullptr)
    {
        create.active = false; // the release that follows makes nothing
        create.dropped = false;
        return;
    }
    // A link is proposed over another pin, a new node over empty canvas. Over the start pin or the
    // body of a node neither is, so a release there makes nothing.
    if (ed.hoveredPin != 0 && ed.hoveredPin != create.startPin)
        create.candidatePin = ed.hoveredPin;
    else
        create.overEmpty = ed.hovered && ed.hoveredNode == 0 && ed.hoveredPin == 0;
}

// Opens the block and sets the default look of the dragged link for this frame; a later accept or
// reject may override it. The block is open even when the result is false, so EndCreate is valid
// in both cases.
bool BeginCreate(const ImVec4& color, float thickness)
{
    EditorContext& ed = Current();
    IM_ASSERT(ed.inBegin && !ed.suspended && "nodekit: BeginCreate outside Begin/End");
    UseTopLayer(ed);
    CreateState& create = ed.create;
    create.inBlock = true;
    create.queried = create.rejected = false;
    StyleCandidate(create, color, thickness);
    return create.active;
}

// True while the drag is over a pin other than its start. It marks the item as queried, without
// which the accept and reject calls do nothing; a query that fails clears the mark left by an
// earlier one.
bool QueryNewLink(PinId* startId, PinId* endId)
{
    EditorContext& ed = Current();
    CreateState& create = ed.create;
    create.queried = false;
    if (!create.inBlock || !create.active || create.candidatePin == 0)
        return false;
    if (startId)
        *startId = create.startPin;
    if (endId)
        *endId = create.candidatePin;
    MoveCursorToMouse(ed);
    create.queried = true;
    return true;
}

// Cannot succeed in the same frame as QueryNewLink, since UpdateCreate sets either candidatePin or
// overEmpty.
bool QueryNewNode(PinId* pinId)
{
    EditorContext& ed = Current();
    CreateState& create = ed.create;
    create.queried = false;
    if (!create.inBlock || !create.active || !create.overEmpty)
        return false;
    if (pinId)
        *pinId = create.startPin;
    MoveCursorToMouse(ed);
    create.queried = true;
    return true;
}

// True only once the button has been released over the queried item. The next UpdateMouse discards
// a dropped gesture, so the caller must create the item as soon as this returns true.
bool AcceptNewItem()
{
    const CreateState& create = Current().create;
    return create.queried && !create.rejected && create.dropped;
}

// Restyles the link during the whole drag, yet still returns true only on the drop, so the style
// shows the user that a release here would be accepted.
bool AcceptNewItem(const ImVec4& color, float thickness)
{
    CreateState& create = Current().create;
    if (!create.queried || create.rejected)
        return false;
    StyleCandidate(create, color, thickness);
    return create.dropped;
}

// No query clears the rejection, so it outlasts further queries in the block; BeginCreate or
// UpdateCreate resets it.
void RejectNewItem()
{
    CreateState& create = Current().create;
    if (create.queried)
        create.rejected = true;
}

void RejectNewItem(const ImVec4& color, float thickness)
{
    CreateState& create = Current().create;
    if (!create.queried)
        return;
    create.rejected = true;
    StyleCandidate(create, color, thickness);
}

void EndCreate()
{
    EditorContext& ed = Current();
    IM_ASSERT(ed.create.inBlock && "nodekit: EndCreate without BeginCreate");
    ed.create.inBlock = false;
}

void DrawCreateCandidate(EditorContext& ed, ImDrawList* drawList)
{
    const CreateState& create = ed.create;
    if (!create.active)
        return;
    const PinData* start = FindPin(ed, create.startPin);
    if (!start)
        return;
    const PinData* candidate = create.candidatePin ? FindPin(ed, create.candidatePin) : nullptr;
    // The loose end snaps to the pivot of a candidate pin and otherwise follows the mouse.
    const ImVec2 free = candidate ? candidate->pivot : ed.mouseCanvas;
    const bool fromOutput = start->kind == PinKind::Output;
    // The curve runs from output to input whichever end the drag began at, so it bends as a
    // finished link does. Its width is at least one pixel: 4 units at zoom 0.25.
    const Bezier curve = LinkCurve(fromOutput ? start->pivot : free, fromOutput ? free : start->pivot, ed.style.LinkStrength);
    DrawCurve(drawList, curve, create.color, ImMax(create.thickness, 1.0f / ed.zoom), ed.zoom);
}

// ---------------------------------------------------------------------------
// Delete.

void UpdateDelete(EditorContext& ed)
{
    DeleteState& d = ed.del;
    // A proposal lasts one frame; items not accepted in it stay.
    d.pending = false;
    // While a text field is being edited, the Delete key belongs to the text. A press in progress
    // also blocks it, as a drag works on the same selection.
    if (ed.press != Press::None || !(ed.hovered || ed.focused) || IsTextFieldActive())
        return;
    if (ed.selectedNodes.empty() && ed.selectedLinks.empty())
        return;
    if (!ImGui::IsKeyPressed(ImGuiKey_Delete, false))
        return;
    d.pending = true;
    d.frame = ed.frame;
    // Copies, because accepting an item removes it from the selection while the queries are still
    // walking these lists.
    d.nodes = ed.selectedNodes;
    d.links = ed.selectedLinks;
    d.nextNode = d.nextLink = 0;
    d.currentNode = d.currentLink = 0;
    d.adjacencyBuilt = false;
    // Marks the selected links as queued already, so accepting one of their nodes does not propose
    // them a second time.
    for (LinkId id : d.links)
        if (const int index = FindLinkIndex(ed, id); index >= 0)
            ed.links[index].queuedFrame = ed.frame;
}

bool BeginDelete()
{
    EditorContext& ed = Current();
    IM_ASSERT(ed.inBegin && !ed.suspended && "nodekit: BeginDelete outside Begin/End");
    UseTopLayer(ed);
    ed.del.inBlock = true;
    return ed.del.pending;
}

// Each call moves on to the next selected node that still exists. Moving on without a verdict
// keeps the previous node.
bool QueryDeletedNode(NodeId* nodeId)
{
    EditorContext& ed = Current();
    DeleteState& d = ed.del;
    d.currentNode = d.currentLink = 0;
    if (!d.inBlock || !d.pending)
        return false;
    while (d.nextNode < static_cast<int>(d.nodes.size()))
    {
        const NodeId id = d.nodes[d.nextNode++];
        const NodeData* node = FindNode(ed, id);
        if (node && !node->deleted)
        {
            d.currentNode = id;
            if (nodeId)
                *nodeId = id;
            return true;
        }
    }
    return false;
}

// The list can grow while it is walked, as AcceptDeletedItem appends the links of accepted nodes.
// Going through the nodes first lets one loop here cover those links too.
bool QueryDeletedLink(LinkId* linkId, PinId* startId, PinId* endId)
{
    EditorContext& ed = Current();
    DeleteState& d = ed.del;
    d.currentNode = d.currentLink = 0;
    if (!d.inBlock || !d.pending)
        return false;
    while (d.nextLink < static_cast<int>(d.links.size()))
    {
        const LinkId id = d.links[d.nextLink++];
        const int index = FindLinkIndex(ed, id);
        if (index >= 0 && !ed.links[index].deleted)
        {
            d.currentLink = id;
            if (linkId)
                *linkId = id;
            if (startId)
                *startId = ed.links[index].startPinId;
            if (endId)
                *endId = ed.links[index].endPinId;
            return true;
        }
    }
    return false;
}

// Applies to the item handed out last, and just once: the current id is cleared first, so a second
// call returns false. With deleteDependencies the links of a node are not deleted here but queued
// for QueryDeletedLink, where the caller decides on each.
bool AcceptDeletedItem(bool deleteDependencies)
{
    EditorContext& ed = Current();
    DeleteState& d = ed.del;
    if (d.currentNode != 0)
    {
        const int index = FindNodeIndex(ed, d.currentNode);
        d.currentNode = 0;
        if (index < 0)
            return false;
        if (deleteDependencies)
        {
            auto propose = [&](int l) {
                LinkData& link = ed.links[l];
                if (link.alive && !link.deleted && link.queuedFrame != d.frame)
                {
                    link.queuedFrame = d.frame;
                    d.links.push_back(link.id);
                }
            };
            // Every link is bound to its pins unless it waits for one: the
            // node's own pins name its links, and the few waiting ones are
            // looked at one by one. Many waiting: a table of every link's nodes.
            if (ed.waitingLinks.size() <= 64)
            {
                d.scratch.clear();
                CollectNodeLinks(ed, index, d.scratch);
                for (int l : d.scratch)
                    propose(l);
                for (int l : ed.waitingLinks)
                {
                    const LinkData& link = ed.links[l];
                    // The list may hold entries that have since been bound or removed, hence the
                    // check.
                    if (!link.alive || !link.waiting)
                        continue;
                    const int a = PinIndexOf(ed, link.startPin, link.startPinId);
                    const int b = PinIndexOf(ed, link.endPin, link.endPinId);
                    if ((a >= 0 && ed.pins[a].node == index) || (b >= 0 && ed.pins[b].node == index))
                        propose(l);
                }
            }
            else
            {
                if (!d.adjacencyBuilt)
                    BuildAdjacency(ed);
                for (int i = d.adjacencyStart[index]; i < d.adjacencyStart[index + 1]; ++i)
                    propose(d.adjacency[i]);
            }
        }
        SetNodeSelected(ed, index, false);
        MarkNodeDeleted(ed, index);
        return true;
    }
    if (d.currentLink != 0)
    {
        const int index = FindLinkIndex(ed, d.currentLink);
        d.currentLink = 0;
        if (index < 0)
            return false;
        SetLinkSelected(ed, index, false);
        MarkLinkDeleted(ed, index);
        return true;
    }
    return false;
}

// Deletes nothing and leaves the item selected; the result tells whether there was an item to
// reject.
bool RejectDeletedItem()
{
    DeleteState& d = Current().del;
    const bool had = d.currentNode != 0 || d.currentLink != 0;
    d.currentNode = d.currentLink = 0;
    return had;
}

void EndDelete()
{
    EditorContext& ed = Current();
    IM_ASSERT(ed.del.inBlock && "nodekit: EndDelete without BeginDelete");
    ed.del.inBlock = false;
}

} // namespace nodekit
