// Reading a blend-tree file into the editor: either the whole file's graph
// replaces the old one, or nothing of the file is kept.
#include <algorithm>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "blend_file.h"
#include "editor.h"
#include "file_access.h"
#include "frame_json.h"
#include "json_values.h"
#include "node_reading.h"
#include "nodekit.h"

using nlohmann::json;

namespace {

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

// Node ids in order, each with its node's place in the list.
using NodeIndex = std::vector<std::pair<uint64_t, size_t>>;

Node* FindIndexed(Editor& editor, const NodeIndex& index, uint64_t id)
{
    auto found = std::lower_bound(index.begin(), index.end(), std::make_pair(id, size_t(0)));
    return found != index.end() && found->first == id ? &editor.nodes[found->second] : nullptr;
}

// The nodes of the document, each read as Node::FromJson reads it; those
// brought onto the canvas go into `outside`.
void ReadNodes(Editor& editor, json& document, uint64_t& maxId, std::vector<OutsidePosition>& outside)
{
    json* list = NodeList(document);
    // An array holds nodes, and so do an object's member values; null and a
    // lone scalar hold none.
    if (!list || !(list->is_array() || list->is_object()))
        return;
    // Room for the node objects only: a long list of anything else makes no nodes.
    const size_t count = static_cast<size_t>(
        std::count_if(list->begin(), list->end(), [](const json& element) { return element.is_object(); }));
    editor.nodes.reserve(count);
    for (json& element : *list)
    {
        if (!element.is_object())
            continue;
        Node& node = editor.nodes.emplace_back();
        ReadPosition place;
        try
        {
            place = ReadNodeObject(node, element, maxId);
        }
        catch (UnknownNodeType& unknown)
        {
            unknown.ordinal = editor.nodes.size();
            throw;
        }
        nodekit::SetNodePosition(node.id, place.position);
        if (place.outside)
            outside.push_back({node.id, place.x, place.y});
    }
}

// The editor's nodes by id; an id may name one node only.
NodeIndex IndexNodes(const Editor& editor)
{
    NodeIndex nodeIndex;
    nodeIndex.reserve(editor.nodes.size());
    for (size_t i = 0; i < editor.nodes.size(); ++i)
        nodeIndex.emplace_back(editor.nodes[i].id, i);
    std::sort(nodeIndex.begin(), nodeIndex.end());
    auto twice = std::adjacent_find(nodeIndex.begin(), nodeIndex.end(),
                                    [](const auto& a, const auto& b) { return a.first == b.first; });
    if (twice != nodeIndex.end())
        throw LoadError("Node ID " + std::to_string(twice->first) + " is used by more than one node.");
    return nodeIndex;
}

// Pin ids follow the largest node id: node by node, inputs then outputs.
void NumberPins(Editor& editor, uint64_t& maxId)
{
    const uint64_t largestNodeId = maxId;
    for (Node& node : editor.nodes)
    {
        for (Pin& pin : node.inputs)
            pin.id = ++maxId;
        for (Pin& pin : node.outputs)
            pin.id = ++maxId;
    }
    if (maxId > kMaxObjectId)
        throw LoadError("[P] Node ID exceeds maximum value.",
                        "the pins take the ids after the largest node id, " + std::to_string(largestNodeId) +
                            ", and would pass 2147483647, the largest");
    editor.lastId = static_cast<int32_t>(maxId);
}

// One link per input whose recorded source names an existing node and output.
void RebuildLinks(Editor& editor, const NodeIndex& nodeIndex)
{
    // Room for every link the inputs may name, at once: a million-node
    // graph's list does not grow in steps that hold the old list beside the new.
    size_t named = 0;
    for (const Node& node : editor.nodes)
        for (const Pin& input : node.inputs)
            if (const PinSource* source = std::get_if<PinSource>(&input.value); source && source->nodeId != 0)
                ++named;
    editor.links.reserve(named);
    for (Node& node : editor.nodes)
    {
        for (Pin& input : node.inputs)
        {
            if (!IsConnectionKind(input.kind))
                continue;
            PinSource& source = std::get<PinSource>(input.value);
            Node* from = FindIndexed(editor, nodeIndex, source.nodeId);
            if (!from)
                continue;
            Pin* output = nullptr;
            for (Pin& candidate : from->outputs)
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

// Replaces the graph of `editor` with the nodes `readNodes` puts in it, then
// numbers their pins, links them and adds the frames; on any failure the
// default graph. When memory runs out, the nodes, links and frames go back as
// they were and std::bad_alloc goes on to ReadBlendGraph, which reports it.
template <typename ReadNodesInto>
LoadOutcome ReplaceGraph(Editor& editor, ReadNodesInto&& readNodes, const json& frames)
{
    const int32_t lastIdBefore = editor.lastId;
    std::vector<Node> nodesBefore = std::move(editor.nodes);
    std::vector<Link> linksBefore = std::move(editor.links);
    std::vector<GraphFrame> framesBefore = std::move(editor.frames);
    editor.nodes.clear();
    editor.links.clear();
    editor.frames.clear();
    editor.ClearInteraction(); // the new pins may take the ids of a gesture's old ones
    nodekit::SetCurrentEditor(editor.context);
    std::string failure, reason;
    try
    {
        uint64_t maxId = 0;
        readNodes(maxId);
        const NodeIndex nodeIndex = IndexNodes(editor);
        NumberPins(editor, maxId);
        RebuildLinks(editor, nodeIndex);
        ReadFrames(editor, frames);
        nodekit::SetCurrentEditor(nullptr);
        return {LoadResult::Loaded, {}, {}, false, {}};
    }
    catch (const std::bad_alloc&)
    {
        editor.nodes = std::move(nodesBefore);
        editor.links = std::move(linksBefore);
        editor.frames = std::move(framesBefore);
        nodekit::SetCurrentEditor(nullptr);
        editor.lastId = lastIdBefore;
        throw;
    }
    catch (const UnknownNodeType& error)
    {
        failure = error.what();
        reason = error.Where();
    }
    catch (const LoadError& error)
    {
        failure = error.what();
        reason = error.reason;
    }
    catch (const std::exception& error)
    {
        failure = error.what();
    }
    // None of the file stays. The counter goes back to where it was, so the
    // default graph finds ids even when the file used them all up.
    editor.nodes.clear();
    editor.links.clear();
    editor.frames.clear();
    nodekit::SetCurrentEditor(nullptr);
    editor.lastId = lastIdBefore;
    editor.ResetGraph();
    return {LoadResult::Failed, "Failed to load blend graph file. Error: " + failure, reason, false, {}};
}

// The length of the UTF-8 sequence that `lead` starts; 0 for a byte that starts none.
size_t SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// The text with every byte that does not belong to a UTF-8 sequence replaced
// by U+FFFD: the parser quotes the bytes where it stopped, which may be
// anything, and a message box shows only valid UTF-8.
std::string DisplayableText(std::string_view text)
{
    std::string shown;
    shown.reserve(text.size());
    size_t i = 0;
    while (i < text.size())
    {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const size_t length = SequenceLength(lead);
        bool valid = length > 0 && i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k)
            valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (valid && length >= 3)
        {
            // No overlong forms, no surrogates, nothing past U+10FFFF.
            const unsigned char second = static_cast<unsigned char>(text[i + 1]);
            valid = !(lead == 0xE0 && second < 0xA0) && !(lead == 0xED && second >= 0xA0) &&
                    !(lead == 0xF0 && second < 0x90) && !(lead == 0xF4 && second >= 0x90);
        }
        if (!valid)
        {
            shown.append("\xEF\xBF\xBD");
            ++i;
            continue;
        }
        shown.append(text.substr(i, length));
        i += length;
    }
    return shown;
}

LoadOutcome CannotParse(std::string_view libraryText, std::string_view bytes)
{
    LoadOutcome outcome{LoadResult::CannotParse, "Failed to parse blend graph file. Error: " + DisplayableText(libraryText),
                        {}, false, {}};
    if (LooksLikeUtf16(bytes))
        outcome.reason = "is UTF-16: blend-tree files are UTF-8";
    return outcome;
}

// ParseBlendGraph; `release`, when given, holds the bytes and is emptied as
// soon as the nodes are read from them, so a large file's text and its
// graph are never both held whole.
LoadOutcome ParseBytes(Editor& editor, std::string_view bytes, std::string* release)
{
    StreamedNodes streamed;
    switch (StreamNodes(bytes, streamed))
    {
    case StreamResult::CannotParse: return CannotParse(streamed.parseError, bytes);
    case StreamResult::Unusual: return ParseWholeBlendGraph(editor, bytes);
    case StreamResult::Read: break;
    }
    if (const std::string stray = StrayBytesError(bytes); !stray.empty())
        return CannotParse(stray, bytes);
    if (release)
        std::string().swap(*release);
    LoadOutcome outcome = ReplaceGraph(editor, [&](uint64_t& maxId) {
        if (streamed.failure)
            std::rethrow_exception(streamed.failure);
        editor.nodes = std::move(streamed.nodes);
        for (size_t i = 0; i < editor.nodes.size(); ++i)
            nodekit::SetNodePosition(editor.nodes[i].id, streamed.positions[i]);
        maxId = streamed.maxId;
    }, streamed.frames);
    outcome.blendTree = streamed.nodesMember;
    if (outcome.result == LoadResult::Loaded)
        for (OutsidePosition& place : streamed.outside)
        {
            place.node = editor.nodes[place.node].id; // by place until now
            outcome.outside.push_back(place);
        }
    return outcome;
}

LoadOutcome ReadFile(Editor& editor, const std::filesystem::path& path, std::string& bytes, bool keepBytes)
{
    bytes.clear();
    LoadOutcome outcome;
    try
    {
        if (const FileResult read = ReadWholeFile(path, bytes); !read)
            outcome = {LoadResult::CannotOpen, "Failed to open file.", read.reason, false, {}};
        else
            outcome = ParseBytes(editor, bytes, keepBytes ? nullptr : &bytes);
    }
    catch (const std::bad_alloc&)
    {
        // The editor holds its graph as it was: as a file that cannot be opened.
        bytes.clear();
        bytes.shrink_to_fit();
        outcome = {LoadResult::CannotOpen, "Failed to open file.", kOutOfMemory, false, {}};
    }
    if (!outcome.reason.empty())
        outcome.message += "\n" + path.u8string() + ": " + outcome.reason;
    return outcome;
}

} // namespace

LoadOutcome ParseBlendGraph(Editor& editor, std::string_view bytes) { return ParseBytes(editor, bytes, nullptr); }

LoadOutcome ParseWholeBlendGraph(Editor& editor, std::string_view bytes)
{
    json document;
    try
    {
        // Strict, no comments; the library skips a UTF-8 byte-order mark itself.
        document = json::parse(bytes.data(), bytes.data() + bytes.size(), nullptr, true, false);
    }
    catch (const std::bad_alloc&)
    {
        throw; // out of memory is no fault of the bytes
    }
    catch (const std::exception& error)
    {
        return CannotParse(error.what(), bytes);
    }
    if (const std::string stray = StrayBytesError(bytes); !stray.empty())
        return CannotParse(stray, bytes);
    std::vector<OutsidePosition> outside;
    const json none;
    const json& frames = document.is_object() ? MemberOrNull(document, "frames") : none;
    LoadOutcome outcome =
        ReplaceGraph(editor, [&](uint64_t& maxId) { ReadNodes(editor, document, maxId, outside); }, frames);
    outcome.blendTree = document.is_object() && document.contains("nodes");
    if (outcome.result == LoadResult::Loaded)
        outcome.outside = std::move(outside);
    return outcome;
}

LoadOutcome ReadBlendGraph(Editor& editor, const std::filesystem::path& path, std::string& bytes)
{
    return ReadFile(editor, path, bytes, true);
}

LoadOutcome ReadBlendGraph(Editor& editor, const std::filesystem::path& path)
{
    std::string bytes;
    return ReadFile(editor, path, bytes, false);
}
