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

constexpr float kDuplicateOffset = 40.0f;

std::vector<uint64_t> SelectedIds(Editor& editor, bool nodes)
{
    CurrentCanvas canvas(editor.context);
    std::vector<uint64_t> ids(static_cast<size_t>(nodekit::GetSelectedObjectCount()));
    const int count = nodes ? nodekit::GetSelectedNodes(ids.data(), static_cast<int>(ids.size()))
                            : nodekit::GetSelectedLinks(ids.data(), static_cast<int>(ids.size()));
    ids.resize(static_cast<size_t>(count));
    return ids;
}

} // namespace

std::vector<uint64_t> SelectedNodes(Editor& editor)
{
    const std::vector<uint64_t> selected = SelectedIds(editor, true);
    IdTable wanted; // node ids share the id space of pins
    wanted.Reset(selected.size());
    for (uint64_t id : selected)
        wanted.Insert(id);
    std::vector<uint64_t> ids;
    for (const Node& node : editor.nodes)
        if (wanted.Contains(node.id))
            ids.push_back(node.id);
    return ids;
}

bool HasSelectedLinks(Editor& editor)
{
    const std::vector<uint64_t> selected = SelectedIds(editor, false);
    const std::unordered_set<uint64_t> wanted(selected.begin(), selected.end());
    for (const Link& link : editor.links)
        if (wanted.count(link.id))
            return true;
    return false;
}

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
    for (const Link& link : editor.links)
    {
        if (pins.Contains(link.startPinId) || pins.Contains(link.endPinId))
            linkIds.insert(link.id);
        anyLink = anyLink || linkIds.count(link.id);
    }
    if (nodeIds.empty() && !anyLink)
        return false;
    editor.EraseItems(nodeIds, linkIds);
    {
        CurrentCanvas canvas(editor.context);
        nodekit::ClearSelection();
    }
    editor.EndStep(kind);
    return true;
}

bool DuplicateSelection(Editor& editor)
{
    Fragment copies = CopyNodes(editor, SelectedNodes(editor));
    if (copies.nodes.empty() || !InsertFragment(editor, std::move(copies), ImVec2(kDuplicateOffset, kDuplicateOffset)))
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
    editor.SelectAfterDraw(std::move(nodes), std::move(links));
}

ImVec2 PastePoint(Editor& editor)
{
    CurrentCanvas canvas(editor.context);
    const ImVec2 mouse = ImGui::GetMousePos();
    const ImVec2 point = nodekit::IsCanvasHovered() && ImGui::IsMousePosValid(&mouse) ? nodekit::ScreenToCanvas(mouse)
                                                                                      : nodekit::GetViewCenter();
    // Whole units, so every pasted node keeps its place relative to the others.
    return ImVec2(std::floor(point.x), std::floor(point.y));
}
