// The history: steps recorded as differences against a copy of the graph.
#include "history.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "current_canvas.h"
#include "editor.h"
#include "kept_node.h"
#include "list_changes.h"
#include "nodekit.h"

namespace {

// A pin whose node both sides hold and whose value differs. `node` is the
// node's place in the list the graph has now, `otherNode` its place once the
// step is applied; `value` is the pin's value now, `otherValue` then.
struct PinChange
{
    // A node added in front shows the two apart: a node that sat at place 0 and sits at 1 now has
    // node 1, otherNode 0. Applying a step swaps the two.
    size_t node, otherNode;
    uint32_t slot; // inputs first, then outputs
    // Applying reads only `otherValue`; `value` is kept so that the swap afterwards leaves the way
    // back.
    PinValue value, otherValue;
};

// A node both sides hold that sits elsewhere on the canvas.
struct Move
{
    // Places are paired as in PinChange; the canvas itself is told by node id, so the places serve
    // only the lists.
    size_t node, otherNode;
    ImVec2 position, otherPosition;
};

// `slot` must be below PinCount(node), which nothing here checks. With two inputs, slot 1 is the
// second input and slot 3 is outputs[1].
Pin& PinAt(Node& node, uint32_t slot)
{
    return slot < node.inputs.size() ? node.inputs[slot] : node.outputs[slot - node.inputs.size()];
}

uint32_t PinCount(const Node& node) { return static_cast<uint32_t>(node.inputs.size() + node.outputs.size()); }

// Bit for bit: -0 is not 0 to the writer.
bool SameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof(float)) == 0; }

// The same node on both sides: what may differ is only its pin values and its place.
bool SameNode(const KeptNode& kept, const Node& node) { return kept.Same(node); }

// Links have no record of changes in place: one with a new end or colour under the same id is
// taken out and put in again.
bool SameLink(const Link& a, const Link& b)
{
    return a.id == b.id && a.startPinId == b.startPinId && a.endPinId == b.endPinId && a.color.x == b.color.x &&
           a.color.y == b.color.y && a.color.z == b.color.z && a.color.w == b.color.w;
}

// Heap memory, about: what a string holds beyond its own bytes.
size_t TextBytes(const std::string& text) { return text.capacity() > 15 ? text.capacity() + 1 : 0; }

// Only what lies outside the PinValue itself; its own size is already part of sizeof(Pin) or
// sizeof(PinChange). Numbers and bools add nothing.
size_t ValueBytes(const PinValue& value)
{
    if (const PinSource* source = std::get_if<PinSource>(&value))
        return TextBytes(source->output);
    if (const auto* targets = std::get_if<std::vector<uint64_t>>(&value))
        return targets->capacity() * sizeof(uint64_t);
    if (const std::string* text = std::get_if<std::string>(&value))
        return TextBytes(*text);
    return 0;
}

size_t PinsBytes(const std::vector<Pin>& pins)
{
    size_t bytes = pins.capacity() * sizeof(Pin);
    for (const Pin& pin : pins)
        bytes += TextBytes(pin.label) + ValueBytes(pin.value);
    return bytes;
}

// sizeof(Node) is not included, because Measure counts it through the capacity of nodesOut.
size_t NodeBytes(const Node& node) { return TextBytes(node.name) + PinsBytes(node.inputs) + PinsBytes(node.outputs); }

// Counted(1, "Node") gives "1 Node"; 0 and 3 give "0 Nodes" and "3 Nodes".
std::string Counted(size_t count, const char* what)
{
    return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

} // namespace

struct History::Graph
{
    std::vector<KeptNode> nodes;
    std::vector<ImVec2> positions; // one per node
    std::vector<Link> links;
    std::vector<GraphFrame> frames;
    int32_t lastId = 0;
};

namespace {

std::vector<KeptNode> Kept(const std::vector<Node>& nodes, const std::vector<size_t>& places)
{
    std::vector<KeptNode> kept;
    kept.reserve(places.size());
    for (size_t place : places)
        kept.emplace_back(nodes[place]);
    return kept;
}

std::vector<Node> Whole(const std::vector<KeptNode>& kept)
{
    std::vector<Node> nodes;
    nodes.reserve(kept.size());
    for (const KeptNode& node : kept)
        nodes.push_back(node.Whole());
    return nodes;
}

} // namespace

// The way from the graph as it is now to the graph on the step's other side.
// Applying it swaps the two sides, so the same step applies again to go back.
struct History::Step
{
    std::string name;
    // Places of the nodes that leave the list now, and of those that come
    // into it (in the list as it will be); the coming ones, held meanwhile.
    std::vector<size_t> goingNodes, comingNodes;
    std::vector<KeptNode> nodesOut; // as the copy keeps them
    std::vector<ImVec2> positionsOut;
    std::vector<size_t> goingLinks, comingLinks;
    std::vector<Link> linksOut;
    std::vector<PinChange> pins;
    std::vector<Move> moves;
    // The frames on the other side, when they differ from this side's.
    bool framesChange = false;
    std::vector<GraphFrame> otherFrames;
    int32_t otherLastId = 0;
    // A replacement also swaps the shell's document with the one it keeps;
    // one that kept the document's path and status (a merge conflict
    // settled) swaps only the conflicts, whatever was saved where since.
    bool replaces = false;
    bool conflictsOnly = false;
    DocumentState document;
    uint64_t otherSaved = 0; // the saved mark of the document it keeps
    uint64_t revision = 0;   // the graph after it
    // As last measured. The same number must be taken off the history's total before it is
    // measured anew.
    size_t bytes = 0;

    bool Empty() const
    {
        return goingNodes.empty() && comingNodes.empty() && goingLinks.empty() && comingLinks.empty() && pins.empty() &&
               moves.empty() && !framesChange;
    }

    void Measure()
    {
        bytes = sizeof(Step) + TextBytes(name) + TextBytes(document.status) + document.path.native().capacity() +
                (goingNodes.capacity() + comingNodes.capacity() + goingLinks.capacity() + comingLinks.capacity()) *
                    sizeof(size_t) +
                nodesOut.capacity() * sizeof(KeptNode) + positionsOut.capacity() * sizeof(ImVec2) +
                linksOut.capacity() * sizeof(Link) + pins.capacity() * sizeof(PinChange) +
                moves.capacity() * sizeof(Move) + otherFrames.capacity() * sizeof(GraphFrame);
        for (const GraphFrame& frame : otherFrames)
            bytes += TextBytes(frame.title);
        for (const KeptNode& node : nodesOut)
            bytes += node.Bytes(NodeBytes, ValueBytes);
        for (const PinChange& change : pins)
            bytes += ValueBytes(change.value) + ValueBytes(change.otherValue);
    }
};

// Constructor and destructor stand here because unique_ptr can destroy Graph and Step only where
// their definitions are known.
History::History() : committed_(std::make_unique<Graph>()) {}
History::~History() = default;

void History::Reset(Editor& editor)
{
    ++changeCount_;
    steps_.clear();
    done_ = 0;
    bytes_ = 0;
    settled_ = true;
    baseRevision_ = nextRevision_++;
    savedRevision_ = baseRevision_;
    Graph& graph = *committed_;
    graph.nodes.clear();
    graph.nodes.reserve(editor.nodes.size());
    graph.links = editor.links;
    graph.frames = editor.frames;
    graph.lastId = editor.lastId;
    graph.positions.clear();
    graph.positions.reserve(editor.nodes.size());
    CurrentCanvas canvas(editor.context);
    for (const Node& node : editor.nodes)
    {
        graph.nodes.emplace_back(node);
        graph.positions.push_back(nodekit::GetNodePosition(node.id));
    }
    canvasMoves_ = nodekit::GetNodeMoveCount();
    Forget();
}

void History::Forget()
{
    everything_ = told_ = false;
    changedNodes_.clear();
}

void History::PutBackPlaces(Editor& editor)
{
    const Graph& graph = *committed_;
    if (lost_ || graph.nodes.size() != editor.nodes.size())
        return;
    CurrentCanvas canvas(editor.context);
    for (size_t i = 0; i < graph.nodes.size(); ++i)
        if (graph.nodes[i].id == editor.nodes[i].id)
            nodekit::SetNodePosition(editor.nodes[i].id, graph.positions[i]);
    canvasMoves_ = nodekit::GetNodeMoveCount();
}

void History::Record(Editor& editor, Step& step)
{
    Graph& graph = *committed_;
    CurrentCanvas canvas(editor.context);
    const bool moved = nodekit::GetNodeMoveCount() != canvasMoves_;

    // Nodes both sides hold: their pins' values and their positions. What the
    // editor told lets the unchanged start and end of the list be known by
    // id and pin storage alone, and only the nodes it named be compared.
    const bool everything = everything_ || !told_;
    const auto sameStorage = [](const KeptNode& copy, const Node& node) {
        return copy.id == node.id && copy.storage == PinStorage(node);
    };
    const std::vector<size_t> nodeMatch =
        everything ? Match(graph.nodes, editor.nodes, SameNode) : Match(graph.nodes, editor.nodes, SameNode, sameStorage);
    std::vector<size_t> compared;
    if (everything)
    {
        compared.resize(nodeMatch.size());
        for (size_t now = 0; now < nodeMatch.size(); ++now)
            compared[now] = now;
    }
    else
    {
        for (uint64_t id : changedNodes_)
            if (const Node* node = editor.FindNode(id))
                compared.push_back(static_cast<size_t>(node - editor.nodes.data()));
        std::sort(compared.begin(), compared.end());
        compared.erase(std::unique(compared.begin(), compared.end()), compared.end());
    }
    for (size_t now : compared)
    {
        const size_t before = nodeMatch[now];
        if (before == kNowhere)
            continue;
        KeptNode& copy = graph.nodes[before];
        Node& node = editor.nodes[now];
        for (uint32_t slot = 0; slot < PinCount(node); ++slot)
        {
            PinValue& old = copy.Value(slot);
            const PinValue& value = PinAt(node, slot).value;
            if (SameValue(old, value))
                continue;
            step.pins.push_back({now, before, slot, value, old});
            old = value;
        }
    }
    // A node matched by content (a copy put in its place) is known by its storage from now on.
    for (size_t now = 0; now < nodeMatch.size(); ++now)
        if (nodeMatch[now] != kNowhere && everything)
            graph.nodes[nodeMatch[now]].storage = PinStorage(editor.nodes[now]);
    // Only the nodes the canvas saw move, when it can tell which.
    std::vector<size_t> movedPlaces;
    if (moved)
    {
        ImVector<uint64_t> movedIds;
        if (nodekit::GetNodesMovedSince(canvasMoves_, movedIds))
        {
            for (uint64_t id : movedIds)
                if (const Node* node = editor.FindNode(id))
                    movedPlaces.push_back(static_cast<size_t>(node - editor.nodes.data()));
            std::sort(movedPlaces.begin(), movedPlaces.end());
        }
        else
            for (size_t now = 0; now < nodeMatch.size(); ++now)
                movedPlaces.push_back(now);
    }
    for (size_t now : movedPlaces)
    {
        const size_t before = nodeMatch[now];
        if (before == kNowhere)
            continue;
        const ImVec2 position = nodekit::GetNodePosition(editor.nodes[now].id);
        ImVec2& oldPosition = graph.positions[before];
        if (!SameFloat(position.x, oldPosition.x) || !SameFloat(position.y, oldPosition.y))
        {
            step.moves.push_back({now, before, position, oldPosition});
            oldPosition = position;
        }
    }

    // Nodes one side holds: the copy gives up the gone ones to the step and takes copies of the new ones.
    Unmatched(nodeMatch, graph.nodes.size(), step.comingNodes, step.goingNodes);
    step.nodesOut = Extract(graph.nodes, step.comingNodes);
    step.positionsOut = Extract(graph.positions, step.comingNodes);
    Insert(graph.nodes, step.goingNodes, Kept(editor.nodes, step.goingNodes));
    std::vector<ImVec2> positions;
    positions.reserve(step.goingNodes.size());
    for (size_t place : step.goingNodes)
        positions.push_back(nodekit::GetNodePosition(editor.nodes[place].id));
    Insert(graph.positions, step.goingNodes, std::move(positions));

    const std::vector<size_t> linkMatch = Match(graph.links, editor.links, SameLink);
    Unmatched(linkMatch, graph.links.size(), step.comingLinks, step.goingLinks);
    step.linksOut = Extract(graph.links, step.comingLinks);
    Insert(graph.links, step.goingLinks, Copies(editor.links, step.goingLinks));

    step.framesChange = !std::equal(graph.frames.begin(), graph.frames.end(), editor.frames.begin(),
                                    editor.frames.end(), [](const GraphFrame& a, const GraphFrame& b) {
                                        return a.id == b.id && SameFrame(a, b);
                                    });
    if (step.framesChange)
    {
        step.otherFrames = std::move(graph.frames);
        graph.frames = editor.frames;
    }

    step.otherLastId = graph.lastId;
    graph.lastId = editor.lastId;
    canvasMoves_ = nodekit::GetNodeMoveCount();
    Forget();
}

bool History::Keep(std::unique_ptr<Step> step)
{
    settled_ = true;
    if (step->Empty() && !step->replaces)
        return false;
    ++changeCount_;
    while (steps_.size() > done_)
    {
        bytes_ -= steps_.back()->bytes;
        steps_.pop_back();
    }
    step->Measure();
    step->revision = nextRevision_++;
    bytes_ += step->bytes;
    steps_.push_back(std::move(step));
    ++done_;
    while (bytes_ > kByteLimit && steps_.size() > 1)
    {
        bytes_ -= steps_.front()->bytes;
        baseRevision_ = steps_.front()->revision;
        steps_.pop_front();
        --done_;
    }
    return true;
}

void History::Lose()
{
    // Whether the graph is the one in its file outlives the steps.
    const bool modified = Modified();
    baseRevision_ = nextRevision_++;
    savedRevision_ = modified ? 0 : baseRevision_;
    steps_.clear();
    done_ = 0;
    bytes_ = 0;
    *committed_ = Graph(); // its memory back
    lost_ = true;
    ++changeCount_;
}

bool History::StartOverIfLost(Editor& editor)
{
    if (!lost_)
        return false;
    const bool modified = Modified();
    Reset(editor);
    if (modified)
        ForgetSaved(); // the graph is still not the one in its file
    lost_ = false;
    return true;
}

uint64_t History::Revision() const { return done_ > 0 ? steps_[done_ - 1]->revision : baseRevision_; }

bool History::Commit(Editor& editor, StepKind kind, std::string_view label)
{
    if (StartOverIfLost(editor))
        return false;
    try
    {
        return CommitStep(editor, kind, label);
    }
    catch (const std::bad_alloc&)
    {
        Lose();
        throw;
    }
}

bool History::CommitStep(Editor& editor, StepKind kind, std::string_view label)
{
    auto step = std::make_unique<Step>();
    Record(editor, *step);
    if (step->Empty())
        return Keep(std::move(step));

    // Undoing brings back the nodes that went and takes away those that came.
    const size_t gone = step->comingNodes.size(), come = step->goingNodes.size();
    // A step that only frames went out of or came into is named after them.
    const size_t framesBefore = step->framesChange ? step->otherFrames.size() : editor.frames.size();
    const size_t framesGone = framesBefore > editor.frames.size() ? framesBefore - editor.frames.size() : 0;
    const size_t framesCome = editor.frames.size() > framesBefore ? editor.frames.size() - framesBefore : 0;
    auto nodesOrFrames = [](size_t nodes, size_t frames) {
        return nodes == 0 && frames > 0 ? Counted(frames, "Frame") : Counted(nodes, "Node");
    };
    // Changes no step claimed are named after what they did when that is plain.
    if (kind == StepKind::Edit && label.empty() && step->pins.empty() && gone + come == 0 &&
        step->comingLinks.empty() && step->goingLinks.empty() && !step->framesChange)
        kind = StepKind::Move;
    switch (kind)
    {
    case StepKind::Edit: step->name = label.empty() ? "Edit" : "Edit " + std::string(label); break;
    case StepKind::Create: step->name = "Create " + (label.empty() ? std::string("Node") : std::string(label)); break;
    case StepKind::Link: step->name = "Create Link"; break;
    case StepKind::Delete:
        if (gone > 0)
            step->name = "Delete " + Counted(gone, "Node");
        else if (!step->comingLinks.empty() || framesGone == 0)
            step->name = "Delete " + Counted(step->comingLinks.size(), "Link");
        else
            step->name = "Delete " + Counted(framesGone, "Frame");
        break;
    case StepKind::Move: step->name = "Move " + Counted(step->moves.size(), "Node"); break;
    case StepKind::Cut: step->name = "Cut " + nodesOrFrames(gone, framesGone); break;
    case StepKind::Paste: step->name = "Paste " + nodesOrFrames(come, framesCome); break;
    case StepKind::Duplicate: step->name = "Duplicate " + nodesOrFrames(come, framesCome); break;
    case StepKind::Replace: step->name = std::string(label); break;
    case StepKind::Add: step->name = "Add " + (label.empty() ? std::string("Node") : std::string(label)); break;
    case StepKind::Named: step->name = std::string(label); break;
    }
    return Keep(std::move(step));
}

bool History::CommitReplacement(Editor& editor, std::string_view name, const DocumentState& before,
                                const DocumentState& now)
{
    if (StartOverIfLost(editor))
        return false;
    try
    {
        auto step = std::make_unique<Step>();
        Record(editor, *step);
        step->name = std::string(name);
        step->replaces = !step->Empty() || before.path != now.path || before.status != now.status ||
                         before.conflicts != now.conflicts;
        step->conflictsOnly =
            before.path == now.path && before.status == now.status && before.conflicts != now.conflicts;
        step->document = before;
        step->otherSaved = savedRevision_;
        const bool conflictsOnly = step->conflictsOnly;
        if (!Keep(std::move(step)))
            return false;
        // A replaced graph is what its document's file holds; a settled
        // conflict is a change to the document that is not saved yet.
        if (!conflictsOnly)
            MarkSaved();
        return true;
    }
    catch (const std::bad_alloc&)
    {
        Lose();
        throw;
    }
}

// steps_[done_ - 1] is the last step done, steps_[done_] the first one taken back.
std::string History::UndoName() const { return CanUndo() ? steps_[done_ - 1]->name : std::string(); }
std::string History::RedoName() const { return CanRedo() ? steps_[done_]->name : std::string(); }

void History::Apply(Editor& editor, Step& step, DocumentState& document, RestoredItems& restored)
{
    ++changeCount_;
    Graph& graph = *committed_;
    CurrentCanvas canvas(editor.context);

    // Pins and positions first: their places are those of the lists as they are now.
    for (PinChange& change : step.pins)
    {
        Pin& pin = PinAt(editor.nodes[change.node], change.slot);
        pin.value = change.otherValue;
        graph.nodes[change.node].Value(change.slot) = change.otherValue;
        if (!IsConnectionKind(pin.kind))
            restored.nodes.push_back(graph.nodes[change.node].id);
        std::swap(change.node, change.otherNode);
        std::swap(change.value, change.otherValue);
    }
    for (Move& move : step.moves)
    {
        nodekit::SetNodePosition(graph.nodes[move.node].id, move.otherPosition);
        graph.positions[move.node] = move.otherPosition;
        restored.nodes.push_back(graph.nodes[move.node].id);
        std::swap(move.node, move.otherNode);
        std::swap(move.position, move.otherPosition);
    }

    std::vector<Link> linksOut = Extract(editor.links, step.goingLinks);
    Extract(graph.links, step.goingLinks);
    Insert(graph.links, step.comingLinks, step.linksOut);
    for (const Link& link : step.linksOut)
        restored.links.push_back(link.id);
    Insert(editor.links, step.comingLinks, std::move(step.linksOut));
    step.linksOut = std::move(linksOut);
    std::swap(step.goingLinks, step.comingLinks);

    // The copy's kept nodes travel to and from the step; the editor's are
    // made whole from them and dropped.
    Extract(editor.nodes, step.goingNodes);
    std::vector<KeptNode> nodesOut = Extract(graph.nodes, step.goingNodes);
    std::vector<ImVec2> positionsOut = Extract(graph.positions, step.goingNodes);
    for (size_t i = 0; i < step.nodesOut.size(); ++i)
    {
        nodekit::SetNodePosition(step.nodesOut[i].id, step.positionsOut[i]);
        restored.nodes.push_back(step.nodesOut[i].id);
    }
    Insert(graph.positions, step.comingNodes, std::move(step.positionsOut));
    Insert(editor.nodes, step.comingNodes, Whole(step.nodesOut));
    Insert(graph.nodes, step.comingNodes, std::move(step.nodesOut));
    for (size_t place : step.comingNodes)
        graph.nodes[place].storage = PinStorage(editor.nodes[place]);
    step.nodesOut = std::move(nodesOut);
    step.positionsOut = std::move(positionsOut);
    std::swap(step.goingNodes, step.comingNodes);

    if (step.framesChange)
    {
        std::swap(editor.frames, step.otherFrames);
        graph.frames = editor.frames;
    }

    std::swap(editor.lastId, step.otherLastId);
    graph.lastId = editor.lastId;
    if (step.conflictsOnly)
        std::swap(document.conflicts, step.document.conflicts);
    else if (step.replaces)
    {
        std::swap(document, step.document);
        std::swap(savedRevision_, step.otherSaved);
    }

    bytes_ -= step.bytes;
    step.Measure();
    bytes_ += step.bytes;
    settled_ = true;
    canvasMoves_ = nodekit::GetNodeMoveCount();
    Forget();
}

// Calling Commit without a real change is harmless: it finds an empty step and keeps none.
void History::Settle(Editor& editor)
{
    bool moved;
    {
        CurrentCanvas canvas(editor.context);
        moved = nodekit::GetNodeMoveCount() != canvasMoves_;
    }
    if (!settled_ || moved)
        Commit(editor, StepKind::Edit);
}

bool History::Undo(Editor& editor, DocumentState& document, RestoredItems& restored)
{
    Settle(editor);
    if (!CanUndo())
        return false;
    --done_;
    try
    {
        Apply(editor, *steps_[done_], document, restored);
    }
    catch (const std::bad_alloc&)
    {
        Lose();
        throw;
    }
    return true;
}

bool History::Redo(Editor& editor, DocumentState& document, RestoredItems& restored)
{
    Settle(editor);
    if (!CanRedo())
        return false;
    try
    {
        Apply(editor, *steps_[done_], document, restored);
    }
    catch (const std::bad_alloc&)
    {
        Lose();
        throw;
    }
    ++done_;
    return true;
}
