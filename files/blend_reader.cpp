// Reading a blend-tree file into the editor: either the whole file's graph
// replaces the old one, or nothing of the file is kept.
#include <fstream>
#include <string>
#include <system_error>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "blend_file.h"
#include "editor.h"
#include "json_values.h"
#include "nodekit.h"

using nlohmann::json;

namespace {

bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (!error)
        bytes.reserve(static_cast<size_t>(size));
    char chunk[1 << 16];
    while (in.read(chunk, sizeof(chunk)) || in.gcount() > 0)
        bytes.append(chunk, static_cast<size_t>(in.gcount()));
    return !in.bad(); // a folder opens but cannot be read
}

// The document's "nodes": null when missing; a document that is neither an
// object nor null raises the library's error.
json* NodeList(json& document)
{
    if (!document.is_object())
    {
        MemberOrNull(document, "nodes");
        return nullptr;
    }
    auto found = document.find("nodes");
    return found == document.end() ? nullptr : &*found;
}

// The nodes of the document, each read by Node::FromJson; an id may name one node only.
void ReadNodes(Editor& editor, json& document, uint64_t& maxId, std::unordered_map<uint64_t, size_t>& nodeIndex)
{
    json* list = NodeList(document);
    // An array holds nodes, and so do an object's member values; null and a
    // lone scalar hold none.
    if (!list || !(list->is_array() || list->is_object()))
        return;
    editor.nodes.reserve(list->size());
    nodeIndex.reserve(list->size());
    for (json& element : *list)
    {
        if (!element.is_object())
            continue;
        Node& node = editor.nodes.emplace_back();
        node.FromJson(element, maxId);
        if (!nodeIndex.emplace(node.id, editor.nodes.size() - 1).second)
            throw LoadError("Node ID " + std::to_string(node.id) + " is used by more than one node.");
    }
}

// Pin ids follow the largest node id: node by node, inputs then outputs.
void NumberPins(Editor& editor, uint64_t& maxId)
{
    for (Node& node : editor.nodes)
    {
        for (Pin& pin : node.inputs)
            pin.id = ++maxId;
        for (Pin& pin : node.outputs)
            pin.id = ++maxId;
    }
    if (maxId > kMaxObjectId)
        throw LoadError("[P] Node ID exceeds maximum value.");
    editor.lastId = static_cast<int32_t>(maxId);
}

// One link per input whose recorded source names an existing node and output.
void RebuildLinks(Editor& editor, const std::unordered_map<uint64_t, size_t>& nodeIndex)
{
    for (Node& node : editor.nodes)
    {
        for (Pin& input : node.inputs)
        {
            if (!IsConnectionKind(input.kind))
                continue;
            PinSource& source = std::get<PinSource>(input.value);
            auto found = nodeIndex.find(source.nodeId);
            if (found == nodeIndex.end())
                continue;
            Pin* output = nullptr;
            for (Pin& candidate : editor.nodes[found->second].outputs)
                if (candidate.spec->id == source.output)
                {
                    output = &candidate;
                    break;
                }
            if (!output)
                continue;
            const int32_t linkId = editor.NextId();
            if (linkId == 0)
                throw LoadError("[L] Link ID exceeds maximum value.");
            source.pinId = output->id;
            std::get<std::vector<uint64_t>>(output->value).push_back(input.id);
            Link link;
            link.id = static_cast<uint64_t>(linkId);
            link.startPinId = output->id;
            link.endPinId = input.id;
            link.color = PinKindColor(input.kind);
            editor.links.push_back(link);
        }
    }
}

LoadOutcome LoadDocument(Editor& editor, json& document)
{
    const int32_t lastIdBefore = editor.lastId;
    editor.nodes.clear();
    editor.links.clear();
    nodekit::SetCurrentEditor(editor.context);
    std::string failure;
    try
    {
        uint64_t maxId = 0;
        std::unordered_map<uint64_t, size_t> nodeIndex;
        ReadNodes(editor, document, maxId, nodeIndex);
        NumberPins(editor, maxId);
        RebuildLinks(editor, nodeIndex);
        nodekit::SetCurrentEditor(nullptr);
        return {LoadResult::Loaded, {}};
    }
    catch (const std::exception& error)
    {
        failure = error.what();
    }
    // None of the file stays. The counter goes back to where it was, so the
    // default graph finds ids even when the file used them all up.
    editor.nodes.clear();
    editor.links.clear();
    nodekit::SetCurrentEditor(nullptr);
    editor.lastId = lastIdBefore;
    editor.ResetGraph();
    return {LoadResult::Failed, "Failed to load blend graph file. Error: " + failure};
}

} // namespace

LoadOutcome ParseBlendGraph(Editor& editor, std::string_view bytes)
{
    json document;
    try
    {
        // Strict, no comments; the library skips a UTF-8 byte-order mark itself.
        document = json::parse(bytes.data(), bytes.data() + bytes.size(), nullptr, true, false);
    }
    catch (const std::exception& error)
    {
        return {LoadResult::CannotParse, std::string("Failed to parse blend graph file. Error: ") + error.what()};
    }
    return LoadDocument(editor, document);
}

LoadOutcome ReadBlendGraph(Editor& editor, const std::filesystem::path& path)
{
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return {LoadResult::CannotOpen, "Failed to open file."};
    return ParseBlendGraph(editor, bytes);
}
