/*
 * Settles the conflicts that a merge left in a file: reads their record from the file's bytes,
 * applies the chosen sides to the editor, and writes the open ones back into the saved text. The
 * record names nodes and frames by index, and `nodeIds` and `frameIds` tie those indexes to editor
 * ids, which stay valid while the graph is edited. ChooseSide changes the editor at once but
 * returns the new conflict state without storing it; SetDocumentConflicts does that. DocumentText
 * turns the ids back into indexes that fit the graph as it is at that save.
 */
#include "merge_resolver.h"

#include <unordered_map>
#include <unordered_set>

#include "blend_file.h"
#include "current_canvas.h"
#include "editor.h"
#include "nodekit.h"

namespace {

// One pointer for the whole program, made on first use. What it points to is const, so whoever
// still holds an earlier state does not see it change when another is set.
std::shared_ptr<const MergeConflicts>& Conflicts()
{
    static std::shared_ptr<const MergeConflicts> conflicts;
    return conflicts;
}

Node* NodeOf(Editor& editor, const MergeConflicts& conflicts, int node)
{
    const uint64_t id = NodeIdOf(editor, conflicts, node);
    return id ? editor.FindNode(id) : nullptr;
}

GraphFrame* FrameOf(Editor& editor, const MergeConflicts& conflicts, int frame)
{
    if (frame < 0 || static_cast<size_t>(frame) >= conflicts.frameIds.size())
        return nullptr;
    return editor.FindFrame(conflicts.frameIds[static_cast<size_t>(frame)]);
}

// Gives a frame conflict the side chosen. Ours' side of a deletion is the
// graph as the merge left it: the frame gone, or kept.
void ChooseFrameSide(Editor& editor, const MergeConflicts& conflicts, const MergeConflict& c, bool theirs)
{
    using Part = MergeConflict::FramePart;
    GraphFrame* frame = FrameOf(editor, conflicts, c.frame);
    if (c.part == Part::Deleted)
    {
        // Where ours deleted the frame, the graph has nothing to copy from, so it is built anew
        // from theirs' data. Where theirs deleted it, the frame still in the graph is erased.
        const GraphFrame& kept = c.theirsFrame;
        if (theirs && c.deletedInOurs)
            editor.AddFrame(kept.position, kept.size, kept.title, kept.color);
        else if (theirs && frame)
            editor.EraseFrames({frame->id});
        return;
    }
    if (!frame)
        return;
    const GraphFrame& side = theirs ? c.theirsFrame : c.oursFrame;
    switch (c.part)
    {
    case Part::Title: frame->title = side.title; break;
    case Part::Place: frame->position = side.position; break;
    case Part::Size: frame->size = side.size; break;
    case Part::Color: frame->color = side.color; break;
    case Part::Deleted: break;
    }
    // The fields were written directly, past the editor's own methods, so it has to be told.
    editor.TouchFrames();
}

// Compares the address of the spec, not its contents: an equal copy of a PinSpec would find no
// pin.
Pin* InputOf(Node& node, const PinSpec* spec)
{
    for (Pin& pin : node.inputs)
        if (pin.spec == spec)
            return &pin;
    return nullptr;
}

// Feeds `input` from the output of record node `source`; with none (or one
// not in the graph), leaves it unlinked.
void LinkFrom(Editor& editor, const MergeConflicts& conflicts, int source, Pin& input)
{
    // The record names a source by its node alone, so the link starts at that node's first output.
    Node* from = source >= 0 ? NodeOf(editor, conflicts, source) : nullptr;
    if (from && !from->outputs.empty())
    {
        editor.CreateLink(from->outputs.front(), input);
        return;
    }
    // The return right after RemoveLink matters: the vector being walked has just changed.
    for (size_t i = 0; i < editor.links.size(); ++i)
        if (editor.links[i].endPinId == input.id)
            return editor.RemoveLink(i);
}

void SetValue(Editor& editor, Pin& pin, const TreeLiteral& literal)
{
    // The visit hands over the alternative the literal holds, so the pin's value is assigned from
    // the plain type and not from the variant.
    std::visit([&](const auto& value) { pin.value = value; }, literal);
    editor.NoteChangedValue(pin);
}

// As the Delete key deletes a node: with every link at its pins.
void DeleteNode(Editor& editor, const Node& node)
{
    // Links know pins only by id, so the node's pins are gathered first, then the links with
    // either end among them. The set lists a link once even when both its ends are on this node.
    std::unordered_set<uint64_t> pins, links;
    for (const std::vector<Pin>* list : {&node.inputs, &node.outputs})
        for (const Pin& pin : *list)
            pins.insert(pin.id);
    for (const Link& link : editor.links)
        if (pins.count(link.startPinId) || pins.count(link.endPinId))
            links.insert(link.id);
    editor.EraseItems({node.id}, links);
}

// Brings back a node that ours deleted, as theirs has it, with theirs' links.
void Restore(Editor& editor, MergeConflicts& conflicts, const MergeConflict& conflict)
{
    // The graph's nodes come first in `nodeIds`, the removed ones after them: with 5 loaded nodes
    // and 2 removed there are 7 entries, `graphNodes` is 5, and conflict node 6 is `removed[1]`.
    const size_t graphNodes = conflicts.nodeIds.size() - conflicts.record.removed.size();
    const TreeNode& removed = conflicts.record.removed[static_cast<size_t>(conflict.node) - graphNodes];
    Node* node = editor.AddNode(*removed.type);
    if (!node)
        return; // the ids are used up
    // Must come before the links: the last loop passes this node's index as the source, and
    // LinkFrom finds the node through `nodeIds`.
    conflicts.nodeIds[static_cast<size_t>(conflict.node)] = node->id;
    {
        CurrentCanvas canvas(editor.context);
        nodekit::SetNodePosition(node->id, removed.position);
    }
    for (const TreeValue& value : removed.values)
        if (Pin* pin = InputOf(*node, value.spec))
            SetValue(editor, *pin, value.value);
    // A source that is itself still removed gives no node, and the input stays unlinked. Bringing
    // that source back later links it, if its own feeds name this input.
    for (const TreeInput& input : removed.inputs)
        if (Pin* pin = InputOf(*node, input.spec); pin && input.source >= 0)
            LinkFrom(editor, conflicts, input.source, *pin);
    // The other direction: inputs of other nodes that this node fed. A target that is gone, or has
    // no such pin, is passed over.
    for (const auto& [target, spec] : conflict.feeds)
        if (Node* fed = NodeOf(editor, conflicts, target))
            if (Pin* pin = InputOf(*fed, spec))
                LinkFrom(editor, conflicts, conflict.node, *pin);
}

} // namespace

const std::shared_ptr<const MergeConflicts>& DocumentConflicts() { return Conflicts(); }

void SetDocumentConflicts(std::shared_ptr<const MergeConflicts> conflicts) { Conflicts() = std::move(conflicts); }

std::shared_ptr<const MergeConflicts> ConflictsOfLoadedFile(Editor& editor, std::string_view bytes)
{
    if (!MayHoldConflicts(bytes))
        return nullptr;
    std::vector<const NodeType*> types;
    types.reserve(editor.nodes.size());
    for (const Node& node : editor.nodes)
        types.push_back(node.type);
    auto conflicts = std::make_shared<MergeConflicts>();
    // The fingerprint is taken from the text this graph would be saved as, so call this on the
    // graph as loaded, before any edit. A record that cannot be read against it counts as no
    // conflicts.
    if (!ReadConflictRecord(bytes, types, editor.frames.size(), GraphFingerprint(BlendGraphText(editor)),
                            conflicts->record))
        return nullptr;
    conflicts->settled.assign(conflicts->record.conflicts.size(), false);
    // The file's nodes keep their order: the record's node k is the editor's.
    for (const Node& node : editor.nodes)
        conflicts->nodeIds.push_back(node.id);
    // Id 0 marks a removed node that is not in the graph; Restore replaces it with the id of the
    // new node.
    conflicts->nodeIds.resize(editor.nodes.size() + conflicts->record.removed.size(), 0);
    for (const GraphFrame& frame : editor.frames)
        conflicts->frameIds.push_back(frame.id);
    return conflicts;
}

size_t OpenConflicts(const MergeConflicts& conflicts)
{
    size_t open = 0;
    for (const bool settled : conflicts.settled)
        open += !settled;
    return open;
}

// A stored id can outlive its node, so it is looked up again on each call. The result is 0 alike
// for an index out of range, a node still removed and one deleted since loading.
uint64_t NodeIdOf(Editor& editor, const MergeConflicts& conflicts, int node)
{
    if (node < 0 || static_cast<size_t>(node) >= conflicts.nodeIds.size())
        return 0;
    const uint64_t id = conflicts.nodeIds[static_cast<size_t>(node)];
    return id && editor.FindNode(id) ? id : 0;
}

uint64_t ItemIdOf(Editor& editor, const MergeConflicts& conflicts, size_t conflict)
{
    // `conflict` is not checked: it must be below the number of conflicts in the record.
    const MergeConflict& c = conflicts.record.conflicts[conflict];
    if (c.kind != MergeConflict::Kind::Frame)
        return NodeIdOf(editor, conflicts, c.node);
    const GraphFrame* frame = FrameOf(editor, conflicts, c.frame);
    return frame ? frame->id : 0;
}

// Only an input conflict can be refused, when the node theirs links from is not in the graph. A
// negative source means theirs has no link there, which can always be applied.
bool CanUseTheirs(Editor& editor, const MergeConflicts& conflicts, size_t conflict)
{
    const MergeConflict& c = conflicts.record.conflicts[conflict];
    return c.kind != MergeConflict::Kind::Input || c.theirsSource < 0 || NodeIdOf(editor, conflicts, c.theirsSource);
}

std::shared_ptr<const MergeConflicts> ChooseSide(Editor& editor, const MergeConflicts& conflicts, size_t conflict,
                                                 bool theirs)
{
    // Works on a copy, because Restore writes into `nodeIds` and the state passed in must stay as
    // it was for its other holders.
    auto chosen = std::make_shared<MergeConflicts>(conflicts);
    const MergeConflict& c = chosen->record.conflicts[conflict];
    Node* node = NodeOf(editor, *chosen, c.node);
    switch (c.kind)
    {
    case MergeConflict::Kind::Position:
        if (node)
        {
            CurrentCanvas canvas(editor.context);
            nodekit::SetNodePosition(node->id, theirs ? c.theirs : c.ours);
        }
        break;
    case MergeConflict::Kind::Value:
        if (Pin* pin = node ? InputOf(*node, c.spec) : nullptr)
            SetValue(editor, *pin, theirs ? c.theirsValue : c.oursValue);
        break;
    case MergeConflict::Kind::Input:
        if (Pin* pin = node ? InputOf(*node, c.spec) : nullptr)
            LinkFrom(editor, *chosen, theirs ? c.theirsSource : c.oursSource, *pin);
        break;
    case MergeConflict::Kind::Deleted:
        // Ours' side is the graph as the merge left it: the node gone, or kept.
        if (theirs && c.deletedInOurs && !node)
            Restore(editor, *chosen, c);
        else if (theirs && !c.deletedInOurs && node)
            DeleteNode(editor, *node);
        break;
    case MergeConflict::Kind::Frame: ChooseFrameSide(editor, *chosen, c, theirs); break;
    }
    // Settled even when the node, pin or frame was gone and nothing could be changed: there is
    // nothing left to choose then.
    chosen->settled[conflict] = true;
    return chosen;
}

std::string DocumentText(Editor& editor, const MergeConflicts* conflicts)
{
    std::string graph = BlendGraphText(editor);
    // Once the last conflict is settled, the save is the plain graph and carries no record.
    if (!conflicts || OpenConflicts(*conflicts) == 0)
        return graph;
    // The save numbers the nodes 1 to N in order; a removed node not brought
    // back comes after them; a node that is gone is named by nothing.
    std::unordered_map<uint64_t, int> placeOf;
    for (size_t i = 0; i < editor.nodes.size(); ++i)
        placeOf.emplace(editor.nodes[i].id, static_cast<int>(i));
    const size_t graphNodes = conflicts->nodeIds.size() - conflicts->record.removed.size();
    // A removed node stays in the record while its conflict is open.
    std::vector<bool> stillRemoved(conflicts->nodeIds.size(), false);
    for (size_t k = 0; k < conflicts->record.conflicts.size(); ++k)
        if (const MergeConflict& c = conflicts->record.conflicts[k]; !conflicts->settled[k] && c.kind == MergeConflict::Kind::Deleted &&
                                                                      c.deletedInOurs)
            stillRemoved[static_cast<size_t>(c.node)] = conflicts->nodeIds[static_cast<size_t>(c.node)] == 0;
    // Takes an index of the loaded record to its place in this save, -1 for none. With 5 loaded
    // nodes and 2 removed, and node 1 deleted since, indexes 0, 2, 3, 4 become 0, 1, 2, 3, index 1
    // stays -1, and the removed 5 and 6 become 4 and 5.
    std::vector<int> renumbered(conflicts->nodeIds.size(), -1);
    ConflictRecord open;
    for (size_t node = 0; node < conflicts->nodeIds.size(); ++node)
        if (auto found = placeOf.find(conflicts->nodeIds[node]); conflicts->nodeIds[node] && found != placeOf.end())
            renumbered[node] = found->second;
        else if (stillRemoved[node])
        {
            // Numbered before the push_back, so the first removed node comes right after the last
            // one in the graph.
            renumbered[node] = static_cast<int>(editor.nodes.size() + open.removed.size());
            open.removed.push_back(conflicts->record.removed[node - graphNodes]);
        }
    auto renumber = [&](int node) { return node < 0 ? -1 : renumbered[static_cast<size_t>(node)]; };
    // Only now is `renumbered` complete: a removed node may be fed by another with a higher index.
    for (TreeNode& node : open.removed)
        for (TreeInput& input : node.inputs)
            input.source = renumber(input.source);
    // Frames are named by their places in this save; one ours deleted by none.
    std::unordered_map<uint64_t, int> framePlaceOf;
    for (size_t i = 0; i < editor.frames.size(); ++i)
        framePlaceOf.emplace(editor.frames[i].id, static_cast<int>(i));
    for (size_t k = 0; k < conflicts->record.conflicts.size(); ++k)
    {
        // A copy, since the state passed in is const and keeps the indexes of the loaded file.
        MergeConflict conflict = conflicts->record.conflicts[k];
        if (conflicts->settled[k])
            continue;
        if (conflict.kind == MergeConflict::Kind::Frame)
        {
            if (conflict.frame >= 0)
            {
                const auto found = framePlaceOf.find(conflicts->frameIds[static_cast<size_t>(conflict.frame)]);
                if (found == framePlaceOf.end())
                    continue; // the frame was deleted since
                conflict.frame = found->second;
            }
            open.conflicts.push_back(std::move(conflict));
            continue;
        }
        conflict.node = renumber(conflict.node);
        if (conflict.node < 0)
            continue; // its node deleted since: nothing is left to choose
        // A source without a place in this save becomes -1, the same as no link.
        conflict.oursSource = renumber(conflict.oursSource);
        conflict.theirsSource = renumber(conflict.theirsSource);
        // Built anew instead of renumbered in place, to drop the targets that have no place in
        // this save.
        std::vector<std::pair<int, const PinSpec*>> feeds;
        for (const auto& [target, spec] : conflict.feeds)
            if (renumber(target) >= 0)
                feeds.emplace_back(renumber(target), spec);
        conflict.feeds = std::move(feeds);
        open.conflicts.push_back(std::move(conflict));
    }
    return TextWithConflicts(graph, editor.nodes.size(), std::move(open));
}
