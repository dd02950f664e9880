// Copying what a blend-tree file holds of a graph. The members of each node
// are put in the file's order here, so the text is written straight through.
#include "graph_snapshot.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <unordered_map>

#include "current_canvas.h"
#include "editor.h"
#include "nodekit.h"

namespace {

bool IsLiteralKind(PinKind kind)
{
    return kind == PinKind::Int || kind == PinKind::String || kind == PinKind::Float || kind == PinKind::Bool;
}

// Which input pins make the members of "inputs" and of "values", in key
// order, as places in a node's input list. Of pins sharing a key only the last
// counts, as when members are assigned in turn.
struct MemberOrder
{
    std::vector<uint32_t> inputs;
    std::vector<uint32_t> values;
};

void SortMembers(const std::vector<Pin>& pins, std::vector<uint32_t>& members)
{
    // A node has a handful of pins: a stable insertion sort.
    for (size_t i = 1; i < members.size(); ++i)
        for (size_t j = i; j > 0 && pins[members[j]].spec->id < pins[members[j - 1]].spec->id; --j)
            std::swap(members[j], members[j - 1]);
    auto last = std::unique(members.rbegin(), members.rend(),
                            [&](uint32_t a, uint32_t b) { return pins[a].spec->id == pins[b].spec->id; });
    members.erase(members.begin(), last.base());
}

void OrderMembers(const std::vector<Pin>& pins, MemberOrder& order)
{
    order.inputs.clear();
    order.values.clear();
    for (uint32_t i = 0; i < pins.size(); ++i)
    {
        if (IsConnectionKind(pins[i].kind))
            order.inputs.push_back(i);
        else if (IsLiteralKind(pins[i].kind))
            order.values.push_back(i);
    }
    SortMembers(pins, order.inputs);
    SortMembers(pins, order.values);
}

// The member order of each node type, worked out once per copy.
class MemberOrders
{
public:
    const MemberOrder& For(const Node& node)
    {
        if (!HasTypePins(node))
        {
            OrderMembers(node.inputs, own_);
            return own_;
        }
        auto [entry, added] = byType_.try_emplace(node.type);
        if (added)
            OrderMembers(node.inputs, entry->second);
        return entry->second;
    }

private:
    static bool HasTypePins(const Node& node)
    {
        if (!node.type || node.inputs.size() != node.type->inputs.size())
            return false;
        for (size_t i = 0; i < node.inputs.size(); ++i)
            if (node.inputs[i].spec != &node.type->inputs[i] || node.inputs[i].kind != node.type->inputs[i].kind)
                return false;
        return true;
    }

    std::unordered_map<const NodeType*, MemberOrder> byType_;
    MemberOrder own_;
};

void CopyText(GraphSnapshot& snapshot, std::string_view text, GraphSnapshot::Member& member)
{
    if (snapshot.texts.size() + text.size() > UINT32_MAX)
        throw std::length_error("the graph's texts are too long to copy");
    member.textStart = static_cast<uint32_t>(snapshot.texts.size());
    member.textSize = static_cast<uint32_t>(text.size());
    snapshot.texts.append(text);
}

GraphSnapshot::Member& AddMember(GraphSnapshot& snapshot, const Pin& pin)
{
    GraphSnapshot::Member& member = snapshot.members.emplace_back();
    member.spec = pin.spec;
    member.kind = pin.kind;
    return member;
}

void CopyInput(GraphSnapshot& snapshot, const Pin& pin)
{
    GraphSnapshot::Member& member = AddMember(snapshot, pin);
    const PinSource& source = std::get<PinSource>(pin.value);
    if (source.pinId == 0)
        return;
    member.sourceNodeId = source.nodeId;
    CopyText(snapshot, source.output, member);
}

void CopyValue(GraphSnapshot& snapshot, const Pin& pin)
{
    GraphSnapshot::Member& member = AddMember(snapshot, pin);
    switch (pin.kind)
    {
    case PinKind::Int: member.integer = std::get<int32_t>(pin.value); break;
    case PinKind::String: CopyText(snapshot, std::get<std::string>(pin.value), member); break;
    case PinKind::Float: member.real = std::get<float>(pin.value); break;
    default: member.boolean = std::get<bool>(pin.value); break;
    }
}

} // namespace

void TakeGraphSnapshot(Editor& editor, GraphSnapshot& snapshot)
{
    snapshot.nodes.clear();
    snapshot.members.clear();
    snapshot.texts.clear();
    snapshot.frames = editor.frames;
    snapshot.nodes.reserve(editor.nodes.size());
    snapshot.members.reserve(editor.nodes.size() * 4);
    snapshot.texts.reserve(editor.nodes.size() * 16);

    // Positions first, in a loop of their own: the canvas's lookups are
    // scattered reads, and they overlap better with nothing in between
    // (some 15 % less time for the whole snapshot of 20,000 nodes).
    {
        CurrentCanvas canvas(editor.context);
        for (const Node& node : editor.nodes)
        {
            GraphSnapshot::Node& copy = snapshot.nodes.emplace_back();
            copy.id = node.id;
            copy.position = nodekit::GetNodePosition(node.id);
        }
    }
    MemberOrders orders;
    for (size_t i = 0; i < editor.nodes.size(); ++i)
    {
        const Node& node = editor.nodes[i];
        const MemberOrder& order = orders.For(node);
        GraphSnapshot::Node& copy = snapshot.nodes[i];
        copy.type = node.type->id;
        copy.inputCount = static_cast<uint32_t>(order.inputs.size());
        copy.valueCount = static_cast<uint32_t>(order.values.size());
        for (uint32_t index : order.inputs)
            CopyInput(snapshot, node.inputs[index]);
        for (uint32_t index : order.values)
            CopyValue(snapshot, node.inputs[index]);
    }
}
