// The graph model: ids, nodes built from their types, links and the default graph.
#include <algorithm>
#include <climits>
#include <cstring>

#include "current_canvas.h"
#include "editor.h"
#include "history.h"
#include "nodekit.h"

namespace {

// Leaves the owner id, direction and value at their defaults for BindPins to fill. The pin keeps a
// pointer to `spec`, which must therefore outlive it.
Pin MakePin(const PinSpec& spec, int32_t id)
{
    Pin pin;
    pin.id = static_cast<uint64_t>(static_cast<int64_t>(id));
    pin.label = std::string(spec.label);
    pin.kind = spec.kind;
    pin.spec = &spec;
    return pin;
}

// The four literal kinds start at zero, empty or false; every other kind is a connection input and
// starts unconnected.
PinValue DefaultInputValue(PinKind kind)
{
    switch (kind)
    {
    case PinKind::Int: return int32_t(0);
    case PinKind::String: return std::string();
    case PinKind::Float: return 0.0f;
    case PinKind::Bool: return false;
    default: return PinSource{};
    }
}

// Ids a node of `type` takes: one for the node and one per pin.
int64_t IdsNeeded(const NodeType& type)
{
    return 1 + static_cast<int64_t>(type.inputs.size()) + static_cast<int64_t>(type.outputs.size());
}

} // namespace

bool SameValue(const PinValue& a, const PinValue& b)
{
    if (a.index() != b.index())
        return false;
    if (const PinSource* source = std::get_if<PinSource>(&a))
    {
        const PinSource& other = std::get<PinSource>(b);
        return source->pinId == other.pinId && source->nodeId == other.nodeId && source->output == other.output;
    }
    if (const auto* targets = std::get_if<std::vector<uint64_t>>(&a))
        return *targets == std::get<std::vector<uint64_t>>(b);
    if (const std::string* text = std::get_if<std::string>(&a))
        return *text == std::get<std::string>(b);
    if (const int32_t* number = std::get_if<int32_t>(&a))
        return *number == std::get<int32_t>(b);
    if (const float* number = std::get_if<float>(&a))
        return std::memcmp(number, &std::get<float>(b), sizeof(float)) == 0;
    return std::get<bool>(a) == std::get<bool>(b);
}

// Appends pins, so `node` must come in without any. With the counter at 10, a type with two inputs
// and one output gives node 11, inputs 12 and 13 and output 14.
void Node::Build(const NodeType& type, const IdSource& ids, Node& node)
{
    node.id = static_cast<uint64_t>(static_cast<int64_t>(ids()));
    node.name = std::string(type.name);
    node.color = type.color;
    node.type = &type;
    node.inputs.reserve(type.inputs.size());
    node.outputs.reserve(type.outputs.size());
    for (const PinSpec& spec : type.inputs)
        node.inputs.push_back(MakePin(spec, ids()));
    for (const PinSpec& spec : type.outputs)
        node.outputs.push_back(MakePin(spec, ids()));
}

// Needs the node's id and its pins in place. It overwrites every value, so it has to run before
// literals or links are put in.
void Node::BindPins()
{
    for (Pin& pin : inputs)
    {
        pin.nodeId = id;
        pin.direction = PinDirection::Input;
        pin.value = DefaultInputValue(pin.kind);
    }
    for (Pin& pin : outputs)
    {
        pin.nodeId = id;
        pin.direction = PinDirection::Output;
        pin.value = std::vector<uint64_t>();
    }
}

Editor::Editor()
{
    // Captures `this`, which holds because an Editor can be neither copied nor moved.
    idSource = [this] { return NextId(); };
    nodekit::Config config;
    config.SettingsFile = "";
    config.CanvasSizeMode = nodekit::CanvasSizeMode::CenterOnly;
    context = nodekit::CreateEditor(&config);
    // Needs the canvas context made above. It runs while `history` is still null, so whatever it
    // calls, Touch included, meets no history; the history is then handed the finished default
    // graph.
    ResetGraph();
    history = std::make_unique<History>();
    history->Reset(*this);
}

void Editor::SetDisplayScale(float scale, const ImGuiStyle& unscaled)
{
    nodekit::SetCurrentEditor(context);
    nodekit::SetDisplayScale(scale, unscaled);
    nodekit::SetCurrentEditor(nullptr);
}

Editor::~Editor()
{
    // Keeps the kit from holding a pointer to a context that is about to be destroyed.
    if (nodekit::GetCurrentEditor() == context)
        nodekit::SetCurrentEditor(nullptr);
    nodekit::DestroyEditor(context);
}

int32_t Editor::NextId()
{
    // Tested before the increment, since going past the largest int32_t is undefined behaviour.
    if (lastId == INT32_MAX)
        return 0;
    return ++lastId;
}

void Editor::ClearInteraction()
{
    // The graph is being replaced: new nodes may take the old ones' ids, so
    // the lookup starts afresh and the next step compares everything.
    Touch();
    TouchValue();
    graphReplaced_ = true;
    ForgetGestures();
}

void Editor::ForgetGestures()
{
    ++structureRevision_; // the graph was replaced or put back
    newNodeLinkPinId = 0;
    newLinkPinId = 0;
    ++graphGeneration_;
    finder_.Forget(); // its matches name nodes of the old graph
    editedPinId_ = 0;
    typed_ = TypedNumber(); // what is typed into the old graph's field counts for nothing
    refused_.clear();
    selectAfterDraw_ = false;
    selectedFrames_.clear();
    frameGesture_ = FrameGesture();
    renamingFrame_ = 0;
    frameMenuFor_ = 0;
    CurrentCanvas canvas(context);
    // A field keeps its Dear ImGui id across the load; left active, it would
    // write what was typed into the old graph over the new graph's value.
    nodekit::ForgetInteraction();
}

Node* Editor::AddNode(const NodeType& type)
{
    // A node is made whole or not at all: never half its pins, never an id twice.
    if (IdsNeeded(type) > static_cast<int64_t>(INT32_MAX) - lastId)
        return nullptr;
    nodes.emplace_back();
    Node& node = nodes.back();
    Node::Build(type, idSource, node);
    node.BindPins();
    Touch();
    return &node;
}

void Editor::ResetGraph()
{
    links.clear();
    nodes.clear();
    frames.clear();
    ClearInteraction();

    CurrentCanvas canvas(context);
    for (const NodeType* type : GetNodeTypes())
    {
        ImVec2 position;
        if (type->id == "anim")
            position = ImVec2(16, 256);
        else if (type->id == "actor")
            position = ImVec2(1056, 256);
        else
            continue;
        if (Node* node = AddNode(*type))
            nodekit::SetNodePosition(node->id, position);
    }
}

Node* Editor::FindNode(uint64_t id)
{
    SyncLookup();
    if (!lookup_.HasWideIds())
    {
        const uint32_t place = lookup_.NodePlace(id);
        if (place == GraphLookup::kNone)
            return nullptr;
        if (place < nodes.size() && nodes[place].id == id)
            return &nodes[place];
    }
    // Ids the tables cannot hold, or a change no revision told of: walk the list.
    for (Node& node : nodes)
        if (node.id == id)
            return &node;
    return nullptr;
}

Pin* Editor::FindPin(uint64_t id)
{
    if (id == 0)
        return nullptr;
    SyncLookup();
    if (!lookup_.HasWideIds())
    {
        const uint32_t place = lookup_.PinNodePlace(id, nodes);
        if (place == GraphLookup::kNone)
            return nullptr;
        for (std::vector<Pin>* pins : {&nodes[place].inputs, &nodes[place].outputs})
            for (Pin& pin : *pins)
                if (pin.id == id)
                    return &pin;
        return nullptr;
    }
    for (Node& node : nodes)
    {
        for (Pin& pin : node.inputs)
            if (pin.id == id)
                return &pin;
        for (Pin& pin : node.outputs)
            if (pin.id == id)
                return &pin;
    }
    return nullptr;
}

Link* Editor::CreateLink(Pin& output, Pin& input)
{
    if (lastId == INT32_MAX)
        return nullptr;

    PinSource& source = std::get<PinSource>(input.value);
    if (source.pinId != 0)
    {
        auto fed = std::find_if(links.begin(), links.end(), [&](const Link& link) { return link.endPinId == input.id; });
        if (fed != links.end())
            RemoveLink(static_cast<size_t>(fed - links.begin()));
    }

    std::get<std::vector<uint64_t>>(output.value).push_back(input.id);
    source.pinId = output.id;
    source.nodeId = output.nodeId;
    source.output = output.spec ? std::string(output.spec->id) : std::string();
    TouchPins(output, input);

    Link link;
    link.id = static_cast<uint64_t>(NextId());
    link.startPinId = output.id;
    link.endPinId = input.id;
    link.color = PinKindColor(output.kind);
    links.push_back(link);
    Touch(); // after the change: a look-up made meanwhile saw the lists before it
    return &links.back();
}

void Editor::UnhookPins(Pin& output, Pin& input)
{
    auto& targets = std::get<std::vector<uint64_t>>(output.value);
    auto target = std::find(targets.begin(), targets.end(), input.id);
    if (target != targets.end())
        targets.erase(target);
    std::get<PinSource>(input.value).pinId = 0;
    TouchPins(output, input);
}

void Editor::RemoveLink(size_t index)
{
    if (index >= links.size())
        return;
    const Link& link = links[index];
    Pin* start = FindPin(link.startPinId);
    Pin* end = FindPin(link.endPinId);
    if (start && end)
        UnhookPins(*start, *end);
    links.erase(links.begin() + static_cast<ptrdiff_t>(index));
    Touch();
}
