// Lifting nodes out of a graph and putting copies of them in with fresh ids.
#include "fragment.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <new>
#include <unordered_map>
#include <unordered_set>

#include "current_canvas.h"
#include "nodekit.h"

namespace {

// Ids the fragment needs from the counter: nodes, pins and links.
int64_t IdsNeeded(const Fragment& fragment)
{
    // Links and frames take one id each. Two nodes with 2 inputs and 1 output each, and one link,
    // need 1 + 2 * 4 = 9.
    int64_t count = static_cast<int64_t>(fragment.links.size() + fragment.frames.size());
    for (const Node& node : fragment.nodes)
        count += 1 + static_cast<int64_t>(node.inputs.size() + node.outputs.size());
    return count;
}

// Gives 0, the value used here for no pin or node, when the id was not part of the fragment.
uint64_t Renamed(const std::unordered_map<uint64_t, uint64_t>& ids, uint64_t id)
{
    auto found = ids.find(id);
    return found == ids.end() ? 0 : found->second;
}

} // namespace

// Gathers the nodes first, then the links with both ends among them, then trims the copies' pins
// to those links. The copies keep their old ids; InsertFragment replaces them. The graph is only
// read.
Fragment CopyNodes(Editor& editor, const std::vector<uint64_t>& nodeIds, const std::vector<uint64_t>& frameIds)
{
    const std::unordered_set<uint64_t> wanted(nodeIds.begin(), nodeIds.end());
    Fragment fragment;
    std::unordered_set<uint64_t> pins;
    {
        CurrentCanvas canvas(editor.context);
        for (const Node& node : editor.nodes)
        {
            if (!wanted.count(node.id))
                continue;
            fragment.nodes.push_back(node);
            // Positions come from the canvas and run parallel to `nodes`: InsertFragment pairs
            // them by index, so the two must grow together.
            fragment.positions.push_back(nodekit::GetNodePosition(node.id));
            for (const Pin& pin : node.inputs)
                pins.insert(pin.id);
            for (const Pin& pin : node.outputs)
                pins.insert(pin.id);
        }
    }
    // The input pins whose link came along; the trimming below goes by this set alone.
    std::unordered_set<uint64_t> fedInputs;
    for (const Link& link : editor.links)
        if (pins.count(link.startPinId) && pins.count(link.endPinId))
        {
            fragment.links.push_back(link);
            fedInputs.insert(link.endPinId);
        }

    for (Node& node : fragment.nodes)
    {
        // An input fed from outside the copied nodes loses its source, or the copy would refer to
        // a node that is not in the fragment.
        for (Pin& pin : node.inputs)
            if (PinSource* source = std::get_if<PinSource>(&pin.value); source && !fedInputs.count(pin.id))
                *source = PinSource{};
        for (Pin& pin : node.outputs)
        {
            // Output pins must hold a list of target pin ids; std::get throws on another kind. If
            // A feeds B and C, and only A and B are copied, A's list keeps B's input and loses
            // C's.
            auto& targets = std::get<std::vector<uint64_t>>(pin.value);
            targets.erase(std::remove_if(targets.begin(), targets.end(), [&](uint64_t id) { return !fedInputs.count(id); }),
                          targets.end());
        }
    }
    // Going through the editor's list keeps the frames in its order, whatever the order of
    // `frameIds`.
    for (const GraphFrame& frame : editor.frames)
        if (std::find(frameIds.begin(), frameIds.end(), frame.id) != frameIds.end())
            fragment.frames.push_back(frame);
    return fragment;
}

ImVec2 FragmentCorner(const Fragment& fragment)
{
    // Starts at the largest float so that the first position replaces it. x and y are taken apart:
    // (10, 80) and (50, 20) give (10, 20), where no item need lie.
    ImVec2 corner(FLT_MAX, FLT_MAX);
    for (const ImVec2& position : fragment.positions)
    {
        corner.x = std::min(corner.x, position.x);
        corner.y = std::min(corner.y, position.y);
    }
    for (const GraphFrame& frame : fragment.frames)
    {
        corner.x = std::min(corner.x, frame.position.x);
        corner.y = std::min(corner.y, frame.position.y);
    }
    // Without items the corner would still be FLT_MAX, so an empty fragment gives the origin.
    return fragment.positions.empty() && fragment.frames.empty() ? ImVec2(0, 0) : corner;
}

// Takes the fragment by value, because its ids are rewritten in place and its nodes moved into the
// graph. It ends no history step; that is left to the caller.
bool InsertFragment(Editor& editor, Fragment fragment, ImVec2 offset)
{
    // Checked before the first id is drawn, in 64 bits so the sums cannot overflow. With 5 ids
    // left, a need of 5 passes and 9 is refused with nothing changed.
    if (IdsNeeded(fragment) > static_cast<int64_t>(INT32_MAX) - editor.lastId)
        return false;
    // Everything that takes memory comes before the graph changes: running
    // out of it leaves the graph as it was.
    const int32_t lastIdBefore = editor.lastId;
    try
    {
        // Fresh ids in the order a new node takes them: the node, its inputs, its outputs.
        std::unordered_map<uint64_t, uint64_t> nodeIds, pinIds;
        // Every node and pin gets its new id before any reference is rewritten, since a node may
        // refer to a pin of one later in the list.
        for (Node& node : fragment.nodes)
        {
            const uint64_t id = static_cast<uint64_t>(editor.NextId());
            // The old id is the map's key, so it must be recorded before it is overwritten.
            nodeIds[node.id] = id;
            node.id = id;
            for (std::vector<Pin>* pins : {&node.inputs, &node.outputs})
                for (Pin& pin : *pins)
                {
                    const uint64_t pinId = static_cast<uint64_t>(editor.NextId());
                    pinIds[pin.id] = pinId;
                    pin.id = pinId;
                    pin.nodeId = id;
                }
        }
        // Second pass: the maps are complete now, so sources and targets can be turned from old
        // ids to new ones.
        for (Node& node : fragment.nodes)
        {
            for (Pin& pin : node.inputs)
                if (PinSource* source = std::get_if<PinSource>(&pin.value); source && source->pinId != 0)
                {
                    source->pinId = Renamed(pinIds, source->pinId);
                    // Node and pin are kept in step: when the pin is not in the fragment, the node
                    // id becomes 0 too.
                    source->nodeId = source->pinId != 0 ? Renamed(nodeIds, source->nodeId) : 0;
                }
            for (Pin& pin : node.outputs)
                for (uint64_t& target : std::get<std::vector<uint64_t>>(pin.value))
                    target = Renamed(pinIds, target);
        }

        std::vector<uint64_t> newNodes, newLinks;
        newNodes.reserve(fragment.nodes.size());
        newLinks.reserve(fragment.links.size());
        // Room is made in the graph's own vectors beforehand, so that adding the links and nodes
        // below does not reallocate them.
        editor.links.reserve(editor.links.size() + fragment.links.size());
        editor.nodes.reserve(editor.nodes.size() + fragment.nodes.size());
        for (Link& link : fragment.links)
        {
            // Links draw their ids after all nodes and pins, and their ends go through the same
            // pin map as the sources and targets, so the two records of a connection agree.
            link.id = static_cast<uint64_t>(editor.NextId());
            link.startPinId = Renamed(pinIds, link.startPinId);
            link.endPinId = Renamed(pinIds, link.endPinId);
            newLinks.push_back(link.id);
        }
        {
            // The canvas learns the places of nodes it does not hold yet; it
            // forgets them again if they never come.
            CurrentCanvas canvas(editor.context);
            for (size_t i = 0; i < fragment.nodes.size(); ++i)
            {
                const ImVec2 position = fragment.positions[i];
                // Uses the new id and the shifted place: (100, 50) with an offset of (40, 40) is
                // set to (140, 90).
                nodekit::SetNodePosition(fragment.nodes[i].id, ImVec2(position.x + offset.x, position.y + offset.y));
                newNodes.push_back(fragment.nodes[i].id);
            }
        }
        std::vector<uint64_t> newFrames;
        newFrames.reserve(fragment.frames.size());
        editor.frames.reserve(editor.frames.size() + fragment.frames.size());
        // From here on nothing needs memory.
        editor.links.insert(editor.links.end(), fragment.links.begin(), fragment.links.end());
        // The nodes are moved out here, so their ids were put in `newNodes` beforehand.
        for (Node& node : fragment.nodes)
            editor.nodes.push_back(std::move(node));
        editor.NoteAddedItems();
        for (GraphFrame& frame : fragment.frames)
        {
            // Frames carry their own position, unlike nodes, so the offset is applied here and not
            // through the canvas.
            const ImVec2 position(frame.position.x + offset.x, frame.position.y + offset.y);
            // AddFrame returns the frame it made, whose id is the one to select; a null result is
            // left out of the selection.
            if (const GraphFrame* added = editor.AddFrame(position, frame.size, std::move(frame.title), frame.color))
                newFrames.push_back(added->id);
        }
        // The copies become the selection: nodes and links through the canvas, frames through the
        // editor.
        editor.SelectAfterDraw(std::move(newNodes), std::move(newLinks));
        editor.SelectFrames(std::move(newFrames));
    }
    catch (const std::bad_alloc&)
    {
        // Gives back the ids drawn so far; the exception then goes on to the caller, which gets no
        // return value.
        editor.lastId = lastIdBefore;
        throw;
    }
    return true;
}
