// The Edit menu's work on the graph: delete, duplicate, select all.
#include "edits.h"

#include <cmath>
#include <unordered_set>

#include "current_canvas.h"
#include "fragment.h"
#include "history.h"
#include "nodekit.h"
#include "id_table.h"

namespace {

// Used for both x and y: a node at (100, 50) gets its copy at (140, 90).
constexpr float kDuplicateOffset = 40.0f;

// Asks the canvas, not the graph, so the ids can include ones that `editor.nodes` or
// `editor.links` does not hold; callers match them against the graph where that matters.
std::vector<uint64_t> SelectedIds(Editor& editor, bool nodes)
{
    CurrentCanvas canvas(editor.context);
    // The count covers selected objects of both kinds, so the buffer has room for either query;
    // the resize below cuts it to the ids written. With 3 nodes and 2 links selected it starts at
    // 5 and ends at 3 or 2.
    std::vector<uint64_t> ids(static_cast<size_t>(nodekit::GetSelectedObjectCount()));
    const int count = nodes ? nodekit::GetSelectedNodes(ids.data(), static_cast<int>(ids.size()))
                            : nodekit::GetSelectedLinks(ids.data(), static_cast<int>(ids.size()));
    ids.resize(static_cast<size_t>(count));
    return ids;
}

} // namespace

std::vector<uint64_t> SelectedNodes(Editor& editor)
{
    // `true` asks for nodes, `false` for links.
    const std::vector<uint64_t> selected = SelectedIds(editor, true);
    IdTable wanted; // node ids share the id space of pins
    wanted.Reset(selected.size());
    for (uint64_t id : selected)
        wanted.Insert(id);
    std::vector<uint64_t> ids;
    // Walking the graph rather than the selection gives graph order and drops ids the graph does
    // not hold.
    for (const Node& node : editor.nodes)
        if (wanted.Contains(node.id))
            ids.push_back(node.id);
    return ids;
}

bool HasSelectedLinks(Editor& editor)
{
    const std::vector<uint64_t> selected = SelectedIds(editor, false);
    const std::unordered_set<uint64_t> wanted(selected.begin(), selected.end());
    // A selected id counts only if a link in the graph carries it, so a leftover canvas id does
    // not give true.
    for (const Link& link : editor.links)
        if (wanted.count(link.id))
            return true;
    return false;
}

// Collects the ids first and changes the graph only once something is known to go, so the false
// return leaves graph, selection and history untouched.
bool DeleteSelection(Editor& editor, StepKind kind)
{
    const std::vector<uint64_t> selectedNodes = SelectedNodes(editor);
    const std::vector<uint64_t> selectedLinks = SelectedIds(editor, false);
    const std::unordered_set<uint64_t> nodeIds(selectedNodes.begin(), selectedNodes.end());
    std::unordered_set<uint64_t> linkIds(selectedLinks.begin(), selectedLinks.end());
    // With a node go the links at its pins, as with the Delete key.
    IdTable pins;
    pins.Reset(nodeIds.size() * 4);
    for (const Node& node : editor.nodes)
        if (nodeIds.count(node.id))
        {
            for (const Pin& pin : node.inputs)
                pins.Insert(pin.id);
            for (const Pin& pin : node.outputs)
                pins.Insert(pin.id);
        }
    bool anyLink = false;
    // One pass does two jobs: it adds the links that touch a pin of a deleted node at either end,
    // and notes whether the set names a link the graph holds. A stale link id alone therefore
    // makes no step.
    for (const Link& link : editor.links)
    {
        if (pins.Contains(link.startPinId) || pins.Contains(link.endPinId))
            linkIds.insert(link.id);
        anyLink = anyLink || linkIds.count(link.id);
    }
    const std::vector<uint64_t> frames = editor.SelectedFrames();
    if (nodeIds.empty() && !anyLink && frames.empty())
        return false;
    editor.EraseItems(nodeIds, linkIds);
    editor.EraseFrames(frames);
    // The erased frames and items must leave both selections, the editor's for frames and the
    // canvas's for nodes and links, before the step is ended.
    editor.SelectFrames({});
    {
        // The inner scope destroys the canvas guard before EndStep runs.
        CurrentCanvas canvas(editor.context);
        nodekit::ClearSelection();
    }
    editor.EndStep(kind);
    return true;
}

bool DuplicateSelection(Editor& editor)
{
    // The copies are taken whole before anything is inserted, so growing the graph cannot disturb
    // what is being copied.
    Fragment copies = CopyNodes(editor, SelectedNodes(editor), editor.SelectedFrames());
    // The emptiness test comes first, so `copies` is moved from only when there is something to
    // insert. A refused insert, when too few ids are left, also returns before a step is ended.
    if ((copies.nodes.empty() && copies.frames.empty()) ||
        !InsertFragment(editor, std::move(copies), ImVec2(kDuplicateOffset, kDuplicateOffset)))
        return false;
    editor.EndStep(StepKind::Duplicate);
    return true;
}

void SelectAll(Editor& editor)
{
    std::vector<uint64_t> nodes, links;
    nodes.reserve(editor.nodes.size());
    links.reserve(editor.links.size());
    for (const Node& node : editor.nodes)
        nodes.push_back(node.id);
    for (const Link& link : editor.links)
        links.push_back(link.id);
    // Nodes and links go to the canvas's selection through SelectAfterDraw; frames are selected by
    // the editor itself below.
    editor.SelectAfterDraw(std::move(nodes), std::move(links));
    std::vector<uint64_t> frames;
    for (const GraphFrame& frame : editor.frames)
        frames.push_back(frame.id);
    editor.SelectFrames(std::move(frames));
}

bool SelectLinked(Editor& editor, LinkedWay way)
{
    std::vector<uint64_t> selected = SelectedNodes(editor);
    if (selected.empty())
        return false;
    // Whose pin is whose, then each link as a step from node to node.
    IdTable placeOfPin;
    size_t pinCount = 0;
    for (const Node& node : editor.nodes)
        pinCount += node.inputs.size() + node.outputs.size();
    placeOfPin.Reset(pinCount);
    for (uint32_t i = 0; i < editor.nodes.size(); ++i)
    {
        for (const Pin& pin : editor.nodes[i].inputs)
            placeOfPin.Insert(pin.id, i);
        for (const Pin& pin : editor.nodes[i].outputs)
            placeOfPin.Insert(pin.id, i);
    }
    // Both lists are indexed like `editor.nodes`. A link from node 0 to node 2 puts 0 in
    // `upstream[2]` and 2 in `downstream[0]`.
    std::vector<std::vector<uint32_t>> upstream(editor.nodes.size()), downstream(editor.nodes.size());
    for (const Link& link : editor.links)
    {
        const uint32_t from = placeOfPin.Find(link.startPinId), to = placeOfPin.Find(link.endPinId);
        // A link whose pin belongs to no node in the graph gives no step; using kNone as an index
        // would read outside the lists.
        if (from == IdTable::kNone || to == IdTable::kNone)
            continue;
        upstream[to].push_back(from);
        downstream[from].push_back(to);
    }

    IdTable wanted;
    wanted.Reset(selected.size());
    for (uint64_t id : selected)
        wanted.Insert(id);
    // Starts with the selected nodes marked, which keeps them in the result.
    std::vector<bool> reached(editor.nodes.size(), false);
    std::vector<uint32_t> todo;
    for (uint32_t i = 0; i < editor.nodes.size(); ++i)
        if (wanted.Contains(editor.nodes[i].id))
        {
            reached[i] = true;
            todo.push_back(i);
        }
    // Upstream and downstream each from the selection: both ways at once
    // would climb down again from what it found upstream.
    for (const LinkedWay side : {LinkedWay::Upstream, LinkedWay::Downstream})
    {
        if (way != LinkedWay::Both && way != side)
            continue;
        const std::vector<std::vector<uint32_t>>& next = side == LinkedWay::Upstream ? upstream : downstream;
        // A copy, because the walk empties its list and the other side has to start from the
        // selection again.
        std::vector<uint32_t> walk = todo;
        while (!walk.empty())
        {
            const uint32_t at = walk.back();
            walk.pop_back();
            for (uint32_t to : next[at])
                if (!reached[to])
                {
                    reached[to] = true;
                    walk.push_back(to);
                }
        }
    }
    std::vector<uint64_t> nodes;
    for (uint32_t i = 0; i < editor.nodes.size(); ++i)
        if (reached[i])
            nodes.push_back(editor.nodes[i].id);
    // The links selected now are handed over along with the new node list, so they stay selected.
    std::vector<uint64_t> links = SelectedIds(editor, false);
    editor.SelectAfterDraw(std::move(nodes), std::move(links));
    return true;
}

// The guard makes the editor's canvas current for the hover test and the conversion. Flooring goes
// down for negatives too: (120.7, -3.2) gives (120, -4).
ImVec2 PastePoint(Editor& editor)
{
    CurrentCanvas canvas(editor.context);
    const ImVec2 mouse = ImGui::GetMousePos();
    const ImVec2 point = nodekit::IsCanvasHovered() && ImGui::IsMousePosValid(&mouse) ? nodekit::ScreenToCanvas(mouse)
                                                                                      : nodekit::GetViewCenter();
    // Whole units, so every pasted node keeps its place relative to the others.
    return ImVec2(std::floor(point.x), std::floor(point.y));
}
