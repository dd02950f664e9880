// Editor contexts, style, object pools, positions and selection queries.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "nodekit_internal.h"

namespace nodekit {

EditorContext* currentEditor = nullptr;

// The caller owns the context and hands it back to DestroyEditor. It does not become the current
// one until SetCurrentEditor is called.
EditorContext* CreateEditor(const Config* config)
{
    EditorContext* context = new EditorContext();
    if (config)
        context->config = *config;
    // Nothing persists between runs: a settings file name is not honoured.
    context->config.SettingsFile = "";
    return context;
}

void DestroyEditor(EditorContext* context)
{
    // Without this, currentEditor would still point at the deleted context.
    if (currentEditor == context)
        currentEditor = nullptr;
    delete context;
}

void SetCurrentEditor(EditorContext* context) { currentEditor = context; }
EditorContext* GetCurrentEditor() { return currentEditor; }

// ---------------------------------------------------------------------------
// Style.

Style& GetStyle() { return Current().style; }

namespace {

// Each variable travels as an ImVec4, so one stack entry type fits them all. A scalar sits in x,
// the only component WriteStyleVar takes back for it.
ImVec4 ReadStyleVar(const Style& style, StyleVar var)
{
    switch (var)
    {
    case StyleVar_NodePadding: return style.NodePadding;
    case StyleVar_NodeRounding: return ImVec4(style.NodeRounding, 0, 0, 0);
    case StyleVar_NodeBorderWidth: return ImVec4(style.NodeBorderWidth, 0, 0, 0);
    case StyleVar_LinkStrength: return ImVec4(style.LinkStrength, 0, 0, 0);
    default: return ImVec4();
    }
}

void WriteStyleVar(Style& style, StyleVar var, const ImVec4& value)
{
    switch (var)
    {
    case StyleVar_NodePadding: style.NodePadding = value; break;
    case StyleVar_NodeRounding: style.NodeRounding = value.x; break;
    case StyleVar_NodeBorderWidth: style.NodeBorderWidth = value.x; break;
    case StyleVar_LinkStrength: style.LinkStrength = value.x; break;
    default: IM_ASSERT(false && "nodekit: unknown style variable");
    }
}

} // namespace

// Filling all four components lets one float serve both a scalar, which reads x, and NodePadding,
// which takes the whole vector.
void PushStyleVar(StyleVar var, float value) { PushStyleVar(var, ImVec4(value, value, value, value)); }

void PushStyleVar(StyleVar var, const ImVec4& value)
{
    EditorContext& ed = Current();
    // The old value is saved before it is overwritten. Pushes of one variable nest: going from 4
    // to 8 to 12, the first pop restores 8 and the second 4.
    ed.styleStack.push_back({var, ReadStyleVar(ed.style, var)});
    WriteStyleVar(ed.style, var, value);
}

void PopStyleVar(int count)
{
    EditorContext& ed = Current();
    IM_ASSERT(count <= static_cast<int>(ed.styleStack.size()) && "nodekit: PopStyleVar without PushStyleVar");
    // The test for an empty stack ends the loop where asserts are compiled out and count is too
    // large.
    for (; count > 0 && !ed.styleStack.empty(); --count)
    {
        WriteStyleVar(ed.style, ed.styleStack.back().var, ed.styleStack.back().previous);
        ed.styleStack.pop_back();
    }
}

// ---------------------------------------------------------------------------
// Pools.

int FindNodeIndex(EditorContext& ed, NodeId id) { return ed.nodeMap.Find(id); }

// The pointer goes into the node pool, a vector that CreateNode may grow, so don't hold it across
// a call that can create a node. An index stays good.
NodeData* FindNode(EditorContext& ed, NodeId id)
{
    const int index = ed.nodeMap.Find(id);
    return index < 0 ? nullptr : &ed.nodes[index];
}

// Returns the slot's index, reusing the slot freed last before growing the pool. The callers here
// look the id up first, since this does not check whether it is already in use.
int CreateNode(EditorContext& ed, NodeId id)
{
    IM_ASSERT(id != 0 && "nodekit: 0 is no node id");
    int index;
    if (!ed.freeNodes.empty())
    {
        index = ed.freeNodes.back();
        ed.freeNodes.pop_back();
        ed.nodes[index] = NodeData();
    }
    else
    {
        index = static_cast<int>(ed.nodes.size());
        ed.nodes.emplace_back();
    }
    NodeData& node = ed.nodes[index];
    node.id = id;
    node.alive = true;
    ed.nodeMap.Insert(id, index);
    ++ed.liveNodes;
    const ImRect rect = node.Rect();
    // There is no earlier rectangle to pass: a new node can only extend the content bounds.
    NodeRectChanged(ed, nullptr, &rect);
    return index;
}

// Undoes everything that refers to the node before its slot is reset, because the steps need its
// id, cells and rectangle. The slot stays in the pool for CreateNode to reuse, so other nodes keep
// their indices.
void FreeNode(EditorContext& ed, int index)
{
    NodeData& node = ed.nodes[index];
    if (!node.alive)
        return;
    for (int pin = node.firstPin; pin >= 0;)
    {
        // FreePin resets the pin, nextPin included, so the next one has to be read first.
        const int next = ed.pins[pin].nextPin;
        FreePin(ed, pin);
        pin = next;
    }
    if (node.selected)
        SetNodeSelected(ed, index, false);
    if (ed.activeWidgetNode == index)
        ed.activeWidgetNode = -1;
    ed.nodeGrid.Remove(index, node.cells);
    ed.nodeMap.Erase(node.id);
    if (!node.deleted) // a deleted one was counted out when it was marked
    {
        const ImRect rect = node.Rect();
        NodeRectChanged(ed, &rect, nullptr);
    }
    if (node.laidOut)
        --ed.laidOutNodes;
    node = NodeData();
    ed.freeNodes.push_back(index);
    --ed.liveNodes;
}

int FindPinIndex(EditorContext& ed, PinId id) { return ed.pinMap.Find(id); }

PinData* FindPin(EditorContext& ed, PinId id)
{
    const int index = ed.pinMap.Find(id);
    return index < 0 ? nullptr : &ed.pins[index];
}

void FreePin(EditorContext& ed, int index)
{
    PinData& pin = ed.pins[index];
    if (!pin.alive)
        return;
    // The links go while the pin's slot still holds its data; the reset below wipes it.
    ReleasePinLinks(ed, index);
    ed.pinMap.Erase(pin.id);
    pin = PinData();
    ed.freePins.push_back(index);
}

int FindLinkIndex(EditorContext& ed, LinkId id) { return ed.linkMap.Find(id); }

// Follows the same order as FreeNode: selection, ends, grid and map are cleared while the link
// still holds its id and cells, and only then is the slot reset and put up for reuse.
void FreeLink(EditorContext& ed, int index)
{
    LinkData& link = ed.links[index];
    if (!link.alive)
        return;
    if (link.selected)
        SetLinkSelected(ed, index, false);
    DetachLinkEnds(ed, index);
    ed.linkGrid.Remove(index, link.cells);
    ed.linkMap.Erase(link.id);
    // A link marked as deleted reported its bounds in MarkLinkDeleted, so it is not reported
    // twice.
    if (link.hasGeometry && !link.deleted)
        PictureChanged(ed, link.bounds);
    link = LinkData();
    ed.freeLinks.push_back(index);
    --ed.liveLinks;
}

// Nodes and links the caller did not submit in the last frame are gone,
// unless it asked to keep them. Each submission stamps the frame; the sweep
// runs only when some are missing.
void ForgetUnsubmitted(EditorContext& ed)
{
    // ed.frame must still be the number that the last submissions were stamped with, so this has
    // to run before the counter moves on.
    const int lastFrame = ed.frame;
    if (ed.keepFrame == lastFrame)
    {
        ed.stampedNodes = ed.stampedLinks = 0;
        return;
    }
    // Equal counts mean that every live node was stamped, so the usual frame skips the walk. With
    // 5 live and 4 stamped, the walk frees the one whose lastFrame is older.
    if (ed.stampedNodes != ed.liveNodes)
        for (int i = 0; i < static_cast<int>(ed.nodes.size()); ++i)
            if (ed.nodes[i].alive && ed.nodes[i].lastFrame < lastFrame)
                FreeNode(ed, i);
    if (ed.stampedLinks != ed.liveLinks)
        for (int i = 0; i < static_cast<int>(ed.links.size()); ++i)
            if (ed.links[i].alive && ed.links[i].lastFrame < lastFrame)
                FreeLink(ed, i);
    ed.stampedNodes = 0;
    ed.stampedLinks = 0;
}

// Moves a node and everything attached to it that the kit keeps.
void MoveNode(EditorContext& ed, int index, ImVec2 pos)
{
    // Clamping comes before the delta, so a node already at the limit and pushed further out
    // counts as not moved and leaves no trace in the log.
    pos = ImClamp(pos, ImVec2(-CanvasLimit, -CanvasLimit), ImVec2(CanvasLimit, CanvasLimit));
    NodeData& node = ed.nodes[index];
    const ImVec2 delta(pos.x - node.pos.x, pos.y - node.pos.y);
    if (delta.x == 0.0f && delta.y == 0.0f)
        return;
    ++ed.nodeMoves;
    const ImRect before = node.Rect();
    // Moves of the same node in a row share one record that holds the latest count, so dragging a
    // single node for 100 frames adds one record, not 100. Counts still rise along the log, which
    // the binary search in GetNodesMovedSince needs.
    if (!ed.moveLog.empty() && ed.moveLog.back().id == node.id)
        ed.moveLog.back().count = ed.nodeMoves;
    else
    {
        constexpr size_t kMoveLogLength = 16384;
        if (ed.moveLog.size() == kMoveLogLength)
        {
            // Keep the newer half; what moved before is no longer told.
            ed.moveLogFloor = ed.moveLog[kMoveLogLength / 2 - 1].count;
            // Of 16384 records the first 8192 go, and the floor is the count of the last one
            // dropped. A query from exactly that count can still be answered in full; an earlier
            // one cannot.
            ed.moveLog.erase(ed.moveLog.begin(), ed.moveLog.begin() + kMoveLogLength / 2);
        }
        ed.moveLog.push_back({ed.nodeMoves, node.id});
    }
    node.pos = pos;
    // Pins keep canvas coordinates of their own, so they are shifted by the same delta instead of
    // waiting for a new layout.
    for (int p = node.firstPin; p >= 0; p = ed.pins[p].nextPin)
    {
        PinData& pin = ed.pins[p];
        pin.rect.Translate(delta);
        pin.pivot += delta;
    }
    const ImRect after = node.Rect();
    NodeRectChanged(ed, &before, &after);
    if (node.laidOut)
        ed.nodeGrid.Update(index, node.cells, node.Rect());
    // Comes last, when the node and its pins already hold their new places.
    UpdateNodeLinks(ed, index);
}

// A null `before` means the node is new, a null `after` that it is gone. Keeps the cached content
// bounds and the list of changed rectangles in step with the move.
void NodeRectChanged(EditorContext& ed, const ImRect* before, const ImRect* after)
{
    if (ed.boundsValid)
    {
        const ImRect& bounds = ed.contentBounds;
        // A rectangle that touches the edge may be the one holding it there, so its leaving can
        // shrink the bounds, and only a full walk tells by how much. With bounds from 0 to 500 in
        // x, a node ending at 500 that moves inwards forces a rebuild, while one inside that moves
        // out to 600 just extends them.
        const bool onEdge = before && (before->Min.x <= bounds.Min.x || before->Min.y <= bounds.Min.y ||
                                       before->Max.x >= bounds.Max.x || before->Max.y >= bounds.Max.y);
        if (onEdge)
            ed.boundsValid = false;
        else if (after)
            ed.contentBounds.Add(*after);
    }
    // A small move repaints one rectangle, not two.
    if (before && after && before->Overlaps(*after))
    {
        ImRect both = *before;
        both.Add(*after);
        PictureChanged(ed, both);
    }
    else
    {
        if (before)
            PictureChanged(ed, *before);
        if (after)
            PictureChanged(ed, *after);
    }
}

// Collects up to 256 rectangles. The next one replaces the list with changedEverywhere, after
// which further calls return at once until that flag is reset.
void PictureChanged(EditorContext& ed, const ImRect& rect)
{
    constexpr size_t kMostRects = 256;
    if (ed.changedEverywhere)
        return;
    if (ed.changedRects.size() == kMostRects)
    {
        ed.changedRects.clear();
        ed.changedEverywhere = true;
        return;
    }
    ed.changedRects.push_back(rect);
}

// Rebuilds the bounds only after NodeRectChanged or another change has marked them invalid;
// otherwise the cached rectangle is returned.
const ImRect& ContentBounds(EditorContext& ed)
{
    if (!ed.boundsValid)
    {
        // Starts inside out, so that the first Add sets both corners. With no nodes and no regions
        // it stays that way, with Min greater than Max.
        ed.contentBounds = ImRect(ImVec2(FLT_MAX, FLT_MAX), ImVec2(-FLT_MAX, -FLT_MAX));
        for (const NodeData& node : ed.nodes)
            if (node.alive && !node.deleted)
                ed.contentBounds.Add(node.Rect());
        for (const Region& region : ed.regions)
            ed.contentBounds.Add(ImRect(region.min, region.max));
        ed.boundsValid = true;
    }
    return ed.contentBounds;
}

// ---------------------------------------------------------------------------
// Culling.

void KeepUnsubmitted()
{
    EditorContext& ed = Current();
    IM_ASSERT(ed.inBegin && "nodekit: KeepUnsubmitted outside Begin/End");
    // Holds for this frame only: ForgetUnsubmitted compares it with the frame just ended, so a
    // caller that wants to keep things has to call this in each frame.
    ed.keepFrame = ed.frame;
}

// Counts as submitting the node without drawing it, and creates the node if the id is unknown.
void KeepNode(NodeId id)
{
    EditorContext& ed = Current();
    IM_ASSERT(ed.inBegin && id != 0 && "nodekit: KeepNode outside Begin/End, or id 0");
    int index = ed.nodeMap.Find(id);
    if (index < 0)
        index = CreateNode(ed, id);
    NodeData& node = ed.nodes[index];
    // A node is counted once a frame however often it is kept or placed. Otherwise, with 3 live
    // nodes, one missing and one kept twice, the count would reach 3 and ForgetUnsubmitted would
    // not notice the missing one.
    if (node.lastFrame != ed.frame)
    {
        node.lastFrame = ed.frame;
        ++ed.stampedNodes;
    }
}

// Takes the node out of the picture and the bounds now but leaves its slot alive until the pending
// list is freed, so indices held during the frame stay good. Callers check `deleted` first, or the
// index would be queued twice.
void MarkNodeDeleted(EditorContext& ed, int index)
{
    NodeData& node = ed.nodes[index];
    const ImRect rect = node.Rect();
    NodeRectChanged(ed, &rect, nullptr);
    node.deleted = true;
    ed.pendingFreeNodes.push_back(index);
}

void MarkLinkDeleted(EditorContext& ed, int index)
{
    LinkData& link = ed.links[index];
    if (link.hasGeometry)
        PictureChanged(ed, link.bounds);
    link.deleted = true;
    ed.pendingFreeLinks.push_back(index);
}

// Freed at End, as the nodes and links the delete gesture takes.
void ForgetNode(NodeId id)
{
    EditorContext& ed = Current();
    IM_ASSERT(ed.inBegin && "nodekit: ForgetNode outside Begin/End");
    const int index = ed.nodeMap.Find(id);
    if (index < 0 || ed.nodes[index].deleted)
        return;
    SetNodeSelected(ed, index, false);
    MarkNodeDeleted(ed, index);
}

void ForgetLink(LinkId id)
{
    EditorContext& ed = Current();
    IM_ASSERT(ed.inBegin && "nodekit: ForgetLink outside Begin/End");
    const int index = ed.linkMap.Find(id);
    if (index < 0 || ed.links[index].deleted)
        return;
    SetLinkSelected(ed, index, false);
    MarkLinkDeleted(ed, index);
}

void GetViewRect(ImVec2* min, ImVec2* max)
{
    const EditorContext& ed = Current();
    if (min)
        *min = ed.viewRect.Min;
    if (max)
        *max = ed.viewRect.Max;
}

namespace {

// What a rectangle meets: through the grid for a small one, by walking the
// whole pool in order for one that spans many cells (an overview), which
// also names each object once.
template <typename Item, typename Meets>
void FindItems(EditorContext& ed, const SpatialGrid& grid, const std::vector<Item>& items, std::vector<int>& marks,
               const ImRect& rect, ImVector<uint64_t>& out, Meets&& meets)
{
    // Resizing to 0 empties the result but keeps its memory, so a caller that passes the same
    // vector each frame does not allocate anew.
    out.resize(0);
    if (SpatialGrid::CellsOf(rect).oversized)
    {
        for (const Item& item : items)
            if (meets(item))
                out.push_back(item.id);
        return;
    }
    // The grid can name an object once for each cell it lies in. Marking it with this query's
    // number reports a node that spans 4 cells once, and a new number saves clearing the marks
    // before each query. Nodes and links share the counter but have separate marks.
    const int stamp = ++ed.queryStamp;
    marks.resize(items.size(), 0);
    grid.Query(rect, [&](int index) {
        if (marks[index] != stamp && meets(items[index]))
        {
            marks[index] = stamp;
            out.push_back(items[index].id);
        }
    });
}

} // namespace

void FindNodes(const ImVec2& min, const ImVec2& max, ImVector<NodeId>& out)
{
    EditorContext& ed = Current();
    const ImRect rect(min, max);
    FindItems(ed, ed.nodeGrid, ed.nodes, ed.nodeMarks, rect, out, [&](const NodeData& node) {
        // The grid answers by cell, so the exact overlap is tested here. The walk over the whole
        // pool also passes free slots, which `alive` rules out.
        return node.alive && !node.deleted && node.laidOut && node.Rect().Overlaps(rect);
    });
}

void FindLinks(const ImVec2& min, const ImVec2& max, ImVector<LinkId>& out)
{
    EditorContext& ed = Current();
    ResolveWaitingLinks(ed);
    const ImRect rect(min, max);
    FindItems(ed, ed.linkGrid, ed.links, ed.linkMarks, rect, out, [&](const LinkData& link) {
        return link.alive && !link.deleted && link.hasGeometry && link.bounds.Overlaps(rect);
    });
}

NodeId GetActiveWidgetNode()
{
    const EditorContext& ed = Current();
    const ImGuiContext* g = ImGui::GetCurrentContext();
    // The node recorded counts only while ImGui's active item is still the widget recorded with
    // it; once another item or none is active, the answer is 0.
    if (ed.activeWidgetNode < 0 || !g || g->ActiveId == 0 || g->ActiveId != ed.activeWidgetId)
        return 0;
    return ed.nodes[ed.activeWidgetNode].id;
}

// An unknown id needs a layout too, so a caller can ask before it has ever submitted the node.
bool NodeNeedsLayout(NodeId id)
{
    const NodeData* node = FindNode(Current(), id);
    return !node || !node->laidOut || node->stale;
}

bool IsLayoutPending()
{
    const EditorContext& ed = Current();
    return ed.deferredLayouts > 0 || ed.refreshing || ed.staleLinkSeen || ed.navigateRequest != 0 || ed.viewRequest;
}

// ---------------------------------------------------------------------------
// Positions.

void SetNodePosition(NodeId id, const ImVec2& position)
{
    EditorContext& ed = Current();
    int index = ed.nodeMap.Find(id);
    if (index >= 0)
        ed.nodes[index].stale = true; // e.g. a new document reusing the id: measure it again
    else
        index = CreateNode(ed, id);
    // A node placed lives until the next frame has had its chance to submit
    // it, even one the last frame did not submit: a new document may take
    // the id of an old node that is about to be forgotten.
    NodeData& node = ed.nodes[index];
    if (node.lastFrame != ed.frame)
    {
        node.lastFrame = ed.frame;
        ++ed.stampedNodes;
    }
    // Truncation goes towards zero, so (-3.7, 5.9) becomes (-3, 5). MoveNode then clamps to the
    // canvas limit.
    MoveNode(ed, index, ImVec2(std::trunc(position.x), std::trunc(position.y)));
}

uint64_t GetNodeMoveCount() { return Current().nodeMoves; }

// Give it an earlier result of GetNodeMoveCount. False, with `out` empty, means the log no longer
// reaches back that far, so the caller has to assume that any node may have moved.
bool GetNodesMovedSince(uint64_t moveCount, ImVector<NodeId>& out)
{
    const EditorContext& ed = Current();
    out.resize(0);
    if (moveCount < ed.moveLogFloor)
        return false;
    // Finds the first record with a count above moveCount. With counts 5, 9 and 12, asking since 7
    // starts at 9, and asking since 12 finds nothing.
    auto first = std::upper_bound(ed.moveLog.begin(), ed.moveLog.end(), moveCount,
                                  [](uint64_t count, const EditorContext::MoveRecord& record) { return count < record.count; });
    for (; first != ed.moveLog.end(); ++first)
        out.push_back(first->id);
    // A node can have several records with others in between, and std::unique drops only
    // neighbours, so the ids are sorted first. The result is in id order, not in the order of the
    // moves.
    std::sort(out.begin(), out.end());
    out.resize(static_cast<int>(std::unique(out.begin(), out.end()) - out.begin())); // ImVector erases no empty range
    return true;
}

// An unknown id gives FLT_MAX in both coordinates, which no node can have because MoveNode clamps.
ImVec2 GetNodePosition(NodeId id)
{
    EditorContext& ed = Current();
    const NodeData* node = FindNode(ed, id);
    return node ? node->pos : ImVec2(FLT_MAX, FLT_MAX);
}

// The size is (0, 0) for an unknown node and also for one that has not been laid out yet.
ImVec2 GetNodeSize(NodeId id)
{
    EditorContext& ed = Current();
    const NodeData* node = FindNode(ed, id);
    return node && node->laidOut ? node->size : ImVec2(0, 0);
}

bool GetPinPivot(PinId id, ImVec2* canvasPosition)
{
    EditorContext& ed = Current();
    const PinData* pin = FindPin(ed, id);
    if (!pin)
        return false;
    if (canvasPosition)
        *canvasPosition = pin->pivot;
    return true;
}

// ---------------------------------------------------------------------------
// Selection.

bool IsNodeSelected(NodeId id)
{
    const NodeData* node = FindNode(Current(), id);
    return node && node->selected;
}

bool IsLinkSelected(LinkId id)
{
    EditorContext& ed = Current();
    const int index = FindLinkIndex(ed, id);
    return index >= 0 && ed.links[index].selected;
}

void SelectNode(NodeId id, bool append)
{
    EditorContext& ed = Current();
    const int index = FindNodeIndex(ed, id);
    // The selection is cleared even when the id is unknown, so selecting a missing node without
    // append leaves nothing selected.
    if (!append)
        ClearSelectionOf(ed);
    if (index >= 0)
        SetNodeSelected(ed, index, true);
}

void SelectLink(LinkId id, bool append)
{
    EditorContext& ed = Current();
    const int index = FindLinkIndex(ed, id);
    if (!append)
        ClearSelectionOf(ed);
    if (index >= 0)
        SetLinkSelected(ed, index, true);
}

void DeselectNode(NodeId id)
{
    EditorContext& ed = Current();
    const int index = FindNodeIndex(ed, id);
    if (index >= 0)
        SetNodeSelected(ed, index, false);
}

void DeselectLink(LinkId id)
{
    EditorContext& ed = Current();
    const int index = FindLinkIndex(ed, id);
    if (index >= 0)
        SetLinkSelected(ed, index, false);
}

void ClearSelection() { ClearSelectionOf(Current()); }

// Drops the selection and any gesture under way: press, drag, box selection, link creation and
// pending deletion. These hold indices and ids that could come to mean other objects once a new
// document reuses them.
void ForgetInteraction()
{
    EditorContext& ed = Current();
    ClearSelectionOf(ed);
    ed.boxBaseNodes.clear();
    ed.boxBaseLinks.clear();
    ed.press = Press::None;
    ed.moved = false;
    ed.pressNode = -1;
    ed.dragStarts.clear();
    ed.dragging = false;
    ed.boxSelecting = false;
    ed.create.active = false; // the release that follows makes nothing
    ed.create.dropped = false;
    ed.del.pending = false;
    ed.activeWidgetNode = -1;
    ed.activeWidgetId = 0;
    // A field left active would write what was typed into whatever node takes its id.
    ImGuiContext* g = ImGui::GetCurrentContext();
    // Only an active item in this canvas's window is cleared; a field being edited in another
    // window keeps its focus.
    if (g && ed.window && g->ActiveId != 0 && g->ActiveIdWindow == ed.window)
        ImGui::ClearActiveID();
}

int GetSelectedObjectCount()
{
    const EditorContext& ed = Current();
    return static_cast<int>(ed.selectedNodes.size() + ed.selectedLinks.size());
}

// Copies at most `size` ids and returns how many were written. GetSelectedObjectCount gives a size
// that is enough for either list, as it counts nodes and links together.
int GetSelectedNodes(NodeId* nodes, int size)
{
    const EditorContext& ed = Current();
    const int count = ImMin(size, static_cast<int>(ed.selectedNodes.size()));
    for (int i = 0; i < count; ++i)
        nodes[i] = ed.selectedNodes[i];
    return count;
}

int GetSelectedLinks(LinkId* links, int size)
{
    const EditorContext& ed = Current();
    const int count = ImMin(size, static_cast<int>(ed.selectedLinks.size()));
    for (int i = 0; i < count; ++i)
        links[i] = ed.selectedLinks[i];
    return count;
}

NodeId GetHoveredNode() { return Current().hoveredNode; }
PinId GetHoveredPin() { return Current().hoveredPin; }
LinkId GetHoveredLink() { return Current().hoveredLink; }
bool IsCanvasHovered() { return Current().hovered; }

bool NodeDragEnded()
{
    const EditorContext& ed = Current();
    // Holds for the whole frame in which the drag ended and turns false by itself when the frame
    // counter moves on, so asking does not use it up.
    return ed.dragEndFrame == ed.frame;
}

} // namespace nodekit
