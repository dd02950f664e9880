// Writing the editor's graph as a blend-tree file.
//
// The file is the compact dump of the document that Node::ToJson and
// RenumberNodeIds build. Building that document costs three times as much as
// dumping it, so the file is written straight from the graph in the same form:
// members in key order, numbers and escapes by the JSON library's own
// serializer. The tests hold the two to the same bytes.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "blend_file.h"
#include "editor.h"
#include "json_values.h"
#include "nodekit.h"

using nlohmann::json;

namespace {

// The canvas context is current while node positions are read, and cleared
// however the writing ends.
struct CurrentCanvas
{
    explicit CurrentCanvas(nodekit::EditorContext* context) { nodekit::SetCurrentEditor(context); }
    ~CurrentCanvas() { nodekit::SetCurrentEditor(nullptr); }
    CurrentCanvas(const CurrentCanvas&) = delete;
    CurrentCanvas& operator=(const CurrentCanvas&) = delete;
};

constexpr json::error_handler_t kInvalidUtf8 = json::error_handler_t::replace;

bool IsLiteralKind(PinKind kind)
{
    return kind == PinKind::Int || kind == PinKind::String || kind == PinKind::Float || kind == PinKind::Bool;
}

// Appends JSON text to one string: structure by hand, scalars as the library
// writes them. Its serializer lives in nlohmann's detail namespace: an inner
// class of the 3.11 line this program builds with, which dump() itself uses.
class TextWriter
{
public:
    explicit TextWriter(std::string& out)
        : out_(out), serializer_(nlohmann::detail::output_adapter<char>(out), ' ', kInvalidUtf8)
    {
    }

    void Raw(std::string_view text) { out_.append(text); }
    void Char(char c) { out_.push_back(c); }

    void Integer(int64_t value)
    {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof(digits), value).ptr;
        out_.append(digits, end);
    }
    void Unsigned(uint64_t value)
    {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof(digits), value).ptr;
        out_.append(digits, end);
    }
    void Number(double value)
    {
        // Whole numbers below 1e15 are their digits and ".0" in the library's
        // form too; positions on the canvas always are.
        if (value == std::trunc(value) && std::fabs(value) < 1e15 && !(value == 0 && std::signbit(value)))
        {
            Integer(static_cast<int64_t>(value));
            out_.append(".0");
            return;
        }
        serializer_.dump(json(value), false, false, 0);
    }
    void Bool(bool value) { out_.append(value ? "true" : "false"); }

    void String(std::string_view text)
    {
        // Printable ASCII without quote or backslash is written as it is.
        const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
            return c >= 0x20 && c < 0x7f && c != '"' && c != '\\';
        });
        if (!plain)
        {
            serializer_.dump(json(text), false, false, 0);
            return;
        }
        out_.push_back('"');
        out_.append(text);
        out_.push_back('"');
    }
    void Key(std::string_view key)
    {
        String(key);
        out_.push_back(':');
    }

private:
    std::string& out_;
    nlohmann::detail::serializer<json> serializer_;
};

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

// The member order of each node type, worked out once per file.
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

// File ids by in-memory id: a node's file id is its place in the list, and an
// id held by several nodes names the last of them.
class FileIds
{
public:
    explicit FileIds(const std::vector<Node>& nodes)
    {
        ids_.reserve(nodes.size());
        for (size_t i = 0; i < nodes.size(); ++i)
            ids_.emplace_back(nodes[i].id, i + 1);
        std::sort(ids_.begin(), ids_.end());
    }

    // 0 when no node holds `id`.
    uint64_t Of(uint64_t id) const
    {
        auto after = std::upper_bound(ids_.begin(), ids_.end(), std::make_pair(id, UINT64_MAX));
        return after != ids_.begin() && (after - 1)->first == id ? (after - 1)->second : 0;
    }

private:
    std::vector<std::pair<uint64_t, uint64_t>> ids_;
};

void WriteNode(TextWriter& w, const Node& node, uint64_t fileId, const FileIds& fileIds, MemberOrders& orders)
{
    const MemberOrder& order = orders.For(node);
    w.Raw("{\"id\":");
    w.Unsigned(fileId);

    if (!order.inputs.empty())
    {
        w.Raw(",\"inputs\":{");
        for (size_t i = 0; i < order.inputs.size(); ++i)
        {
            if (i > 0)
                w.Char(',');
            const Pin& pin = node.inputs[order.inputs[i]];
            const PinSource& source = std::get<PinSource>(pin.value);
            // A source whose node is gone is written as no source at all, as
            // the reader will take it: saving that file again gives its bytes.
            const uint64_t from = source.pinId != 0 ? fileIds.Of(source.nodeId) : 0;
            w.Key(pin.spec->id);
            w.Char('[');
            w.Unsigned(from);
            w.Char(',');
            w.String(from != 0 ? std::string_view(source.output) : std::string_view());
            w.Char(']');
        }
        w.Char('}');
    }

    const ImVec2 position = nodekit::GetNodePosition(node.id);
    w.Raw(",\"pos\":[");
    w.Number(FilePosition(position.x));
    w.Char(',');
    w.Number(FilePosition(position.y));
    w.Raw("],\"type\":");
    w.String(node.type->id);

    if (!order.values.empty())
    {
        w.Raw(",\"values\":{");
        for (size_t i = 0; i < order.values.size(); ++i)
        {
            if (i > 0)
                w.Char(',');
            const Pin& pin = node.inputs[order.values[i]];
            w.Key(pin.spec->id);
            switch (pin.kind)
            {
            case PinKind::Int: w.Integer(std::get<int32_t>(pin.value)); break;
            case PinKind::String: w.String(std::get<std::string>(pin.value)); break;
            case PinKind::Float: w.Number(FileNumber(std::get<float>(pin.value))); break;
            default: w.Bool(std::get<bool>(pin.value)); break;
            }
        }
        w.Char('}');
    }
    w.Char('}');
}

} // namespace

void RenumberNodeIds(json& nodes)
{
    if (!nodes.is_array())
        return;
    std::unordered_map<uint64_t, uint64_t> renumbered;
    renumbered.reserve(nodes.size());
    uint64_t n = 0;
    for (json& node : nodes)
    {
        json& id = node["id"];
        renumbered[id.get<uint64_t>()] = ++n;
        id = n;
    }
    for (json& node : nodes)
    {
        auto inputs = node.find("inputs");
        if (inputs == node.end())
            continue;
        for (json& pair : *inputs)
        {
            json& source = pair[0];
            auto found = renumbered.find(source.get<uint64_t>());
            if (found != renumbered.end())
                source = found->second;
            else
                pair = json::array({uint64_t(0), ""}); // the source node is gone: not connected
        }
    }
}

json BlendGraphDocument(Editor& editor)
{
    json document = json::object();
    document["version"] = 1;
    json& nodes = document["nodes"]; // stays null for an empty graph
    {
        CurrentCanvas canvas(editor.context);
        for (const Node& node : editor.nodes)
        {
            nodes.push_back(json());
            node.ToJson(nodes.back());
        }
    }
    RenumberNodeIds(nodes);
    return document;
}

std::string BlendGraphText(Editor& editor)
{
    const FileIds fileIds(editor.nodes);
    std::string text;
    text.reserve(64 + editor.nodes.size() * 160);
    TextWriter w(text);
    w.Raw("{\"nodes\":");
    if (editor.nodes.empty())
        w.Raw("null");
    else
    {
        CurrentCanvas canvas(editor.context);
        MemberOrders orders;
        w.Char('[');
        for (size_t i = 0; i < editor.nodes.size(); ++i)
        {
            if (i > 0)
                w.Char(',');
            WriteNode(w, editor.nodes[i], i + 1, fileIds, orders);
        }
        w.Char(']');
    }
    w.Raw(",\"version\":1}");
    return text;
}
