// Writing the editor's graph as a blend-tree file.
//
// The file is the compact dump of the document that Node::ToJson and
// RenumberNodeIds build. Building that document costs three times as much as
// dumping it, so the file is written straight from a snapshot of the graph in
// the same form: members in key order, numbers and escapes by the JSON
// library's own serializer. The tests hold the two to the same bytes.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "blend_file.h"
#include "current_canvas.h"
#include "editor.h"
#include "graph_snapshot.h"
#include "frame_json.h"
#include "json_values.h"

using nlohmann::json;

namespace {

constexpr json::error_handler_t kInvalidUtf8 = json::error_handler_t::replace;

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
    // [x,y] of a place or a size on the canvas.
    void Pair(ImVec2 value)
    {
        Char('[');
        Number(FilePosition(value.x));
        Char(',');
        Number(FilePosition(value.y));
        Char(']');
    }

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

// File ids by in-memory id: a node's file id is its place in the list, and an
// id held by several nodes names the last of them.
class FileIds
{
public:
    explicit FileIds(const std::vector<GraphSnapshot::Node>& nodes)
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

// `members` starts at the node's first member.
void WriteNode(TextWriter& w, const GraphSnapshot& graph, const GraphSnapshot::Node& node,
               const GraphSnapshot::Member* members, uint64_t fileId, const FileIds& fileIds)
{
    w.Raw("{\"id\":");
    w.Unsigned(fileId);

    if (node.inputCount > 0)
    {
        w.Raw(",\"inputs\":{");
        for (uint32_t i = 0; i < node.inputCount; ++i)
        {
            if (i > 0)
                w.Char(',');
            const GraphSnapshot::Member& member = members[i];
            // A source whose node is gone is written as no source at all, as
            // the reader will take it: saving that file again gives its bytes.
            const uint64_t from = fileIds.Of(member.sourceNodeId);
            w.Key(member.spec->id);
            w.Char('[');
            w.Unsigned(from);
            w.Char(',');
            w.String(from != 0 ? graph.Text(member) : std::string_view());
            w.Char(']');
        }
        w.Char('}');
    }

    w.Raw(",\"pos\":");
    w.Pair(node.position);
    w.Raw(",\"type\":");
    w.String(node.type);

    if (node.valueCount > 0)
    {
        w.Raw(",\"values\":{");
        for (uint32_t i = 0; i < node.valueCount; ++i)
        {
            if (i > 0)
                w.Char(',');
            const GraphSnapshot::Member& member = members[node.inputCount + i];
            w.Key(member.spec->id);
            switch (member.kind)
            {
            case PinKind::Int: w.Integer(member.integer); break;
            case PinKind::String: w.String(graph.Text(member)); break;
            case PinKind::Float: w.Number(FileNumber(member.real)); break;
            default: w.Bool(member.boolean); break;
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

namespace {

// "frames":[...], when there is a frame, and the comma after it: the
// member before "nodes".
void WriteFrames(TextWriter& w, const std::vector<GraphFrame>& frames)
{
    if (frames.empty())
        return;
    w.Raw("\"frames\":[");
    for (size_t i = 0; i < frames.size(); ++i)
    {
        const GraphFrame& frame = frames[i];
        if (i > 0)
            w.Char(',');
        w.Raw("{\"color\":[");
        w.Unsigned((frame.color >> IM_COL32_R_SHIFT) & 0xFF);
        w.Char(',');
        w.Unsigned((frame.color >> IM_COL32_G_SHIFT) & 0xFF);
        w.Char(',');
        w.Unsigned((frame.color >> IM_COL32_B_SHIFT) & 0xFF);
        w.Raw("],\"pos\":");
        w.Pair(frame.position);
        w.Raw(",\"size\":");
        w.Pair(frame.size);
        w.Raw(",\"title\":");
        w.String(frame.title);
        w.Char('}');
    }
    w.Raw("],");
}

} // namespace

json BlendGraphDocument(Editor& editor)
{
    json document = json::object();
    document["version"] = 1;
    if (!editor.frames.empty())
        document["frames"] = FramesDocument(editor.frames);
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

std::string BlendGraphText(const GraphSnapshot& graph)
{
    const FileIds fileIds(graph.nodes);
    std::string text;
    text.reserve(64 + graph.nodes.size() * 160);
    TextWriter w(text);
    w.Char('{');
    WriteFrames(w, graph.frames);
    w.Raw("\"nodes\":");
    if (graph.nodes.empty())
        w.Raw("null");
    else
    {
        const GraphSnapshot::Member* members = graph.members.data();
        w.Char('[');
        for (size_t i = 0; i < graph.nodes.size(); ++i)
        {
            if (i > 0)
                w.Char(',');
            const GraphSnapshot::Node& node = graph.nodes[i];
            WriteNode(w, graph, node, members, i + 1, fileIds);
            members += node.inputCount + node.valueCount;
        }
        w.Char(']');
    }
    w.Raw(",\"version\":1}");
    return text;
}

std::string BlendGraphText(Editor& editor)
{
    GraphSnapshot snapshot;
    TakeGraphSnapshot(editor, snapshot);
    return BlendGraphText(snapshot);
}
