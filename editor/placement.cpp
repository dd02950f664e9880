/*
 * Computes new places for the selected nodes, puts them on the canvas and closes the move as one
 * history step. Aligning and distributing take a snapshot of the selection, work out a target for
 * each node from it alone, and hand both lists to a shared mover. Straightening instead works
 * through the links: it picks one link per node, orders the nodes, and moves them one at a time.
 * In all three the step ends only after the last node is placed.
 */
#include "placement.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "current_canvas.h"
#include "edits.h"
#include "editor.h"
#include "history.h"
#include "id_table.h"
#include "nodekit.h"

namespace {

struct Placed
{
    uint64_t id;
    ImVec2 position, size;
};

// The places are copied before anything moves, so the calculations that follow see the old layout
// throughout.
std::vector<Placed> SelectedPlaces(Editor& editor)
{
    std::vector<Placed> placed;
    const std::vector<uint64_t> ids = SelectedNodes(editor);
    CurrentCanvas canvas(editor.context);
    for (uint64_t id : ids)
        placed.push_back({id, nodekit::GetNodePosition(id), nodekit::GetNodeSize(id)});
    return placed;
}

// Moves the nodes to their new places; true when any moved.
bool MoveTo(Editor& editor, const std::vector<Placed>& before, const std::vector<ImVec2>& after)
{
    bool moved = false;
    CurrentCanvas canvas(editor.context);
    for (size_t i = 0; i < before.size(); ++i)
    {
        // The lists run in parallel: after[i] is the target of before[i]. Targets are rounded to
        // whole units on both axes, so a node at 10.4 moves to 10 even if its target was 10.4.
        const ImVec2 now(std::round(after[i].x), std::round(after[i].y));
        // Without this test, aligning an already aligned selection would count as a move and leave
        // a step that changes nothing.
        if (now.x == before[i].position.x && now.y == before[i].position.y)
            continue;
        nodekit::SetNodePosition(before[i].id, now);
        moved = true;
    }
    return moved;
}

const char* StepName(Alignment alignment)
{
    switch (alignment)
    {
    case Alignment::LeftEdges: return "Align Left Edges";
    case Alignment::RightEdges: return "Align Right Edges";
    case Alignment::Tops: return "Align Tops";
    // Stands for VerticalCentres and gives every path a return; a new alignment without a case
    // would get this name.
    default: return "Align Vertical Centres";
    }
}

} // namespace

bool AlignSelection(Editor& editor, Alignment alignment)
{
    const std::vector<Placed> placed = SelectedPlaces(editor);
    if (placed.size() < 2)
        return false;
    // The limits start inside out, so the first node replaces all four.
    float left = FLT_MAX, right = -FLT_MAX, top = FLT_MAX, bottom = -FLT_MAX;
    for (const Placed& node : placed)
    {
        left = std::min(left, node.position.x);
        right = std::max(right, node.position.x + node.size.x);
        top = std::min(top, node.position.y);
        bottom = std::max(bottom, node.position.y + node.size.y);
    }
    std::vector<ImVec2> after;
    for (const Placed& node : placed)
    {
        ImVec2 p = node.position;
        switch (alignment)
        {
        case Alignment::LeftEdges: p.x = left; break;
        case Alignment::RightEdges: p.x = right - node.size.x; break;
        case Alignment::Tops: p.y = top; break;
        // Puts the node's middle on the middle of the bounds. With top 0, bottom 100 and height 31
        // this is 34.5, floored to 34; the rounding in MoveTo would have made it 35.
        case Alignment::VerticalCentres: p.y = std::floor((top + bottom - node.size.y) * 0.5f); break;
        }
        after.push_back(p);
    }
    if (!MoveTo(editor, placed, after))
        return false;
    editor.EndStep(StepKind::Named, StepName(alignment));
    return true;
}

bool DistributeSelection(Editor& editor, Axis axis)
{
    std::vector<Placed> placed = SelectedPlaces(editor);
    if (placed.size() < 3)
        return false;
    const bool x = axis == Axis::Horizontal;
    auto start = [x](const Placed& node) { return x ? node.position.x : node.position.y; };
    auto extent = [x](const Placed& node) { return x ? node.size.x : node.size.y; };
    // Stable, so nodes that start at the same place keep their order in the selection.
    std::stable_sort(placed.begin(), placed.end(), [&](const Placed& a, const Placed& b) { return start(a) < start(b); });
    // From the first node's start to the end of whichever node ends last.
    float end = -FLT_MAX, filled = 0;
    for (const Placed& node : placed)
    {
        end = std::max(end, start(node) + extent(node));
        filled += extent(node);
    }
    // Nodes at 0, 30 and 100 with extents 20, 20 and 40 end at 140 and fill 80, so the gap is (140
    // - 0 - 80) / 2 = 30 and the middle node goes to 50. The gap is negative when the nodes fill
    // more than the span; they then overlap evenly.
    const float gap = (end - start(placed.front()) - filled) / static_cast<float>(placed.size() - 1);
    std::vector<ImVec2> after;
    float at = start(placed.front());
    for (const Placed& node : placed)
    {
        after.push_back(x ? ImVec2(at, node.position.y) : ImVec2(node.position.x, at));
        // Keeps its fraction; only the copies MoveTo receives are rounded, so rounding errors do
        // not add up along the row.
        at += extent(node) + gap;
    }
    if (!MoveTo(editor, placed, after))
        return false;
    editor.EndStep(StepKind::Named, x ? "Distribute Horizontally" : "Distribute Vertically");
    return true;
}

bool StraightenLinks(Editor& editor)
{
    const std::vector<uint64_t> selected = SelectedNodes(editor);
    IdTable chosen;
    chosen.Reset(selected.size());
    for (uint64_t id : selected)
        chosen.Insert(id);
    // For each pin, its node; for each input, the output feeding it.
    IdTable ownerOf, feederOf;
    ownerOf.Reset(editor.nodes.size() * 4);
    feederOf.Reset(editor.links.size());
    std::vector<uint64_t> outputs; // the start pins of the links, by the place feederOf gives
    for (const Node& node : editor.nodes)
    {
        for (const Pin& pin : node.inputs)
            ownerOf.Insert(pin.id, static_cast<uint32_t>(&node - editor.nodes.data()));
        for (const Pin& pin : node.outputs)
            ownerOf.Insert(pin.id, static_cast<uint32_t>(&node - editor.nodes.data()));
    }
    for (const Link& link : editor.links)
    {
        feederOf.Insert(link.endPinId, static_cast<uint32_t>(outputs.size()));
        outputs.push_back(link.startPinId);
    }

    // Each selected node's main input: its first linked one, with the output feeding it.
    struct Straightened
    {
        // Both node and feeder are places in editor.nodes, not ids; input and output are pin ids.
        uint32_t node;
        uint64_t input, output;
        uint32_t feeder;
    };
    std::vector<Straightened> todo;
    for (uint32_t i = 0; i < editor.nodes.size(); ++i)
    {
        const Node& node = editor.nodes[i];
        if (!chosen.Contains(node.id))
            continue;
        for (const Pin& pin : node.inputs)
            if (const uint32_t fed = feederOf.Find(pin.id); fed != IdTable::kNone)
            {
                const uint32_t feeder = ownerOf.Find(outputs[fed]);
                // A node linked to itself is left out, as it could never catch up with its own
                // output.
                if (feeder != IdTable::kNone && feeder != i)
                    todo.push_back({i, pin.id, outputs[fed], feeder});
                // Stops at the first linked input even when it gave no entry; later inputs are not
                // tried.
                break;
            }
    }
    // Feeders first: a node whose feeder is to move too follows it; what is
    // left on a cycle goes in graph order.
    std::vector<int> entryOf(editor.nodes.size(), -1);
    for (size_t k = 0; k < todo.size(); ++k)
        entryOf[todo[k].node] = static_cast<int>(k);
    std::vector<std::vector<size_t>> followers(todo.size());
    std::vector<size_t> order;
    for (size_t k = 0; k < todo.size(); ++k)
    {
        const int feeder = entryOf[todo[k].feeder];
        if (feeder >= 0)
            followers[static_cast<size_t>(feeder)].push_back(k);
        else
            order.push_back(k);
    }
    std::vector<bool> queued(todo.size(), false);
    for (size_t k : order)
        queued[k] = true;
    // The list grows while it is read: each entry appends its followers. When it runs dry, the
    // first entry not yet queued restarts it, which happens only for entries on a cycle or fed
    // from one. If D and E feed each other, D is taken first, E follows, and D is not queued
    // again.
    for (size_t next = 0, unqueued = 0;; ++next)
    {
        if (next == order.size())
        {
            while (unqueued < todo.size() && queued[unqueued])
                ++unqueued;
            if (unqueued == todo.size())
                break;
            queued[unqueued] = true;
            order.push_back(unqueued);
        }
        for (size_t follower : followers[order[next]])
            if (!queued[follower])
            {
                queued[follower] = true;
                order.push_back(follower);
            }
    }

    bool moved = false;
    CurrentCanvas canvas(editor.context);
    for (size_t k : order)
    {
        const Straightened& s = todo[k];
        ImVec2 in, out;
        // Pivots are read here, not gathered beforehand, since a feeder earlier in the order may
        // just have moved. An entry whose pivots cannot be had stays put.
        if (!nodekit::GetPinPivot(s.input, &in) || !nodekit::GetPinPivot(s.output, &out))
            continue;
        const uint64_t id = editor.nodes[s.node].id;
        const ImVec2 position = nodekit::GetNodePosition(id);
        // Shifts the node by the height difference of the two pins: at y 100 with its input at 130
        // and the output at 90, it goes to 60.
        const float y = std::round(position.y + out.y - in.y);
        if (y == position.y)
            continue;
        nodekit::SetNodePosition(id, ImVec2(position.x, y));
        moved = true;
    }
    if (!moved)
        return false;
    editor.EndStep(StepKind::Named, "Straighten Links");
    return true;
}
