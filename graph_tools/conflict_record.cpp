/*
 * Stores the conflicts of a merge inside the text of a saved graph as one extra member, and reads
 * them back from a file's bytes. Both directions share one numbering: the graph's nodes by place
 * from 1, then the removed nodes the record carries itself, with 0 for none. The writer puts a
 * hash of the graph text beside the conflicts, and the reader takes the record only if the
 * caller's hash agrees. Reading goes through small checking helpers that throw Malformed; the
 * public reader catches it, so a caller gets a whole record or an empty one.
 */
#include "conflict_record.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "frame_json.h"
#include "json_values.h"

using nlohmann::json;

namespace {

// The quotes belong to the constant: it is both the key written into the text and the bytes
// searched for, so it must stay in step with the unquoted name given to FindMember.
constexpr std::string_view kMember = "\"conflicts\"";

// File ids: a node's place plus one; 0 for none.
int64_t IdOf(int node) { return node + 1; }

json PositionJson(ImVec2 position) { return json::array({FilePosition(position.x), FilePosition(position.y)}); }

// Turns the literal into the JSON type of whichever alternative it holds; Literal does the
// reverse, with the pin's kind to tell it which alternative to make.
json LiteralJson(const TreeLiteral& literal)
{
    return std::visit(
        [](const auto& value) -> json {
            using T = std::decay_t<decltype(value)>;
            // Only floats need FileNumber; integers, booleans and strings convert to JSON as they
            // are. The lambda names json as its return type because the branches return different
            // types.
            if constexpr (std::is_same_v<T, float>)
                return FileNumber(value);
            else
                return value;
        },
        literal);
}

// A node object as a file holds one, its sources by id.
json NodeJson(const TreeNode& node, int id)
{
    json object = {{"id", IdOf(id)}, {"pos", PositionJson(node.position)}, {"type", node.type->id}};
    // An input with no source is still written, as [0, ""]; one fed by the graph's first node is
    // [1, "output"].
    for (const TreeInput& input : node.inputs)
        object["inputs"][std::string(input.spec->id)] =
            json::array({IdOf(input.source), input.source >= 0 ? "output" : ""});
    for (const TreeValue& value : node.values)
        object["values"][std::string(value.spec->id)] = LiteralJson(value.value);
    return object;
}

// The part of a frame that conflicts, both sides of it, under its name.
json FramePartJson(const MergeConflict& conflict)
{
    // Takes a pointer to the GraphFrame field and a function that writes it, so that the title,
    // place, size and color share one shape, which `sides` in FrameConflict reads back.
    auto sides = [&](auto field, auto write) {
        return json{{"ours", write(conflict.oursFrame.*field)}, {"theirs", write(conflict.theirsFrame.*field)}};
    };
    const auto text = [](const std::string& title) { return title; };
    switch (conflict.part)
    {
    case MergeConflict::FramePart::Title: return {{"title", sides(&GraphFrame::title, text)}};
    case MergeConflict::FramePart::Place: return {{"moved", sides(&GraphFrame::position, PositionJson)}};
    case MergeConflict::FramePart::Size: return {{"size", sides(&GraphFrame::size, PositionJson)}};
    case MergeConflict::FramePart::Color: return {{"color", sides(&GraphFrame::color, FrameColorJson)}};
    case MergeConflict::FramePart::Deleted:
        // A frame that ours deleted is no longer in the graph, so their version has to travel in
        // the record. In the other case the graph still holds the frame and the side is enough.
        if (conflict.deletedInOurs)
            return {{"deleted", {{"in", "ours"}, {"theirs", FrameJson(conflict.theirsFrame)}}}};
        return {{"deleted", {{"in", "theirs"}}}};
    }
    return json::object();
}

// The member that holds the two sides ("moved", "value", "input" and so on) also tells the reader
// the kind of conflict; no separate kind is written. A new kind needs a name here and a branch in
// Conflict or FrameConflict.
json ConflictJson(const MergeConflict& conflict)
{
    if (conflict.kind == MergeConflict::Kind::Frame)
    {
        // Frame conflicts leave here because they carry "frame" in place of "node";
        // ReadConflictRecord tells the two sorts apart by that member.
        json object = FramePartJson(conflict);
        object["frame"] = IdOf(conflict.frame);
        object["text"] = conflict.text;
        return object;
    }
    json object = {{"node", IdOf(conflict.node)}, {"text", conflict.text}};
    switch (conflict.kind)
    {
    case MergeConflict::Kind::Position:
        object["moved"] = {{"ours", PositionJson(conflict.ours)}, {"theirs", PositionJson(conflict.theirs)}};
        break;
    case MergeConflict::Kind::Value:
        object["value"] = {{"key", conflict.spec->id},
                           {"ours", LiteralJson(conflict.oursValue)},
                           {"theirs", LiteralJson(conflict.theirsValue)}};
        break;
    case MergeConflict::Kind::Input:
        // The sources are bare ids here, 0 for unconnected, not the pairs that NodeJson writes for
        // a node's inputs.
        object["input"] = {{"key", conflict.spec->id},
                           {"ours", IdOf(conflict.oursSource)},
                           {"theirs", IdOf(conflict.theirsSource)}};
        break;
    case MergeConflict::Kind::Deleted:
    {
        // The inputs the deleted node feeds, each as the target's id and the input's key: [2, "a"]
        // is input "a" of the node at place 1.
        json feeds = json::array();
        for (const auto& [target, spec] : conflict.feeds)
            feeds.push_back(json::array({IdOf(target), spec->id}));
        object["deleted"] = {{"feeds", feeds}, {"in", conflict.deletedInOurs ? "ours" : "theirs"}};
        break;
    }
    // Cannot be reached after the return above; it keeps the switch complete over the kinds.
    case MergeConflict::Kind::Frame: break;
    }
    return object;
}

std::string FingerprintText(uint64_t fingerprint)
{
    // 64 bits take at most 16 hex digits. to_chars writes no terminator and no leading zeros, so
    // the string is built from the end pointer, and both writer and reader must format through
    // this function for their texts to compare equal.
    char text[17];
    const auto end = std::to_chars(text, text + sizeof(text), fingerprint, 16).ptr;
    return std::string(text, end);
}

// Reading: every member checked, and any surprise refuses the whole record.
struct Malformed
{
};

// For members that must be there: absence refuses the record. Where absence only means another
// kind of conflict, or an unconnected input, the code asks FindMember instead.
const json& Member(const json& object, const char* key)
{
    if (!object.is_object())
        throw Malformed{};
    auto found = object.find(key);
    if (found == object.end())
        throw Malformed{};
    return *found;
}

// The view points into the JSON value, so callers copy it into a string wherever it has to outlive
// the document.
std::string_view Text(const json& value)
{
    if (!value.is_string())
        throw Malformed{};
    return value.get_ref<const std::string&>();
}

// Whole numbers are accepted too: a file may hold 40 where the float was 40.0.
float Coordinate(const json& value)
{
    if (!value.is_number())
        throw Malformed{};
    return static_cast<float>(value.get<double>());
}

ImVec2 Position(const json& value)
{
    if (!value.is_array() || value.size() != 2)
        throw Malformed{};
    return ImVec2(Coordinate(value[0]), Coordinate(value[1]));
}

// A node id of the record: a node of the graph or a removed one; -1 for 0
// when `none` allows it. Frames are named by their places so, from 1.
int NodeOf(const json& value, size_t nodes, bool none)
{
    // The parser stores only whole numbers without a minus sign as unsigned, so -1 and 2.0 both
    // stop here.
    if (!value.is_number_unsigned())
        throw Malformed{};
    const uint64_t id = value.get<uint64_t>();
    // The range is checked on the full 64 bits, before narrowing to int. With 5 nodes, id 5 gives
    // place 4, 6 is refused, and 0 gives -1 only where `none` is set.
    if ((id == 0 && !none) || id > nodes)
        throw Malformed{};
    return static_cast<int>(id) - 1;
}

// Finds value pins and connections alike, so callers check the kind themselves. The pointer leads
// into the type's own inputs and is kept in the conflict, so the type must outlive the record.
const PinSpec* InputSpec(const NodeType& type, std::string_view key)
{
    for (const PinSpec& spec : type.inputs)
        if (spec.id == key)
            return &spec;
    throw Malformed{};
}

TreeLiteral Literal(const PinSpec& spec, const json& value)
{
    switch (spec.kind)
    {
    case PinKind::Int:
        if (!value.is_number_integer() || value.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
            value.get<int64_t>() > std::numeric_limits<int32_t>::max())
            throw Malformed{};
        return static_cast<int32_t>(value.get<int64_t>());
    case PinKind::Float:
        if (!value.is_number())
            throw Malformed{};
        return static_cast<float>(value.get<double>());
    case PinKind::Bool:
        if (!value.is_boolean())
            throw Malformed{};
        return value.get<bool>();
    case PinKind::String: return std::string(Text(value));
    default: throw Malformed{};
    }
}

// What node `node` of the record is: from the graph or from "removed".
const NodeType& TypeOf(int node, const std::vector<const NodeType*>& types)
{
    return *types[static_cast<size_t>(node)];
}

// Walks the type's pins rather than the file's members, so inputs and values come out in the
// type's order whatever the order in the file. `nodes` counts the graph's and all removed nodes,
// so a source may be a removed node that is read later.
TreeNode RemovedNode(const json& object, size_t nodes)
{
    TreeNode node;
    node.type = FindNodeType(Text(Member(object, "type")));
    if (!node.type)
        throw Malformed{};
    node.position = Position(Member(object, "pos"));
    const json* inputs = FindMember(object, "inputs");
    const json* values = FindMember(object, "values");
    for (const PinSpec& spec : node.type->inputs)
    {
        const std::string key(spec.id);
        if (IsConnectionKind(spec.kind))
        {
            TreeInput input{&spec, -1};
            // Only the id, the first of the pair, is read; an input the file leaves out stays
            // unconnected at -1.
            if (inputs && inputs->contains(key))
                input.source = NodeOf(ElementOrNull(inputs->at(key), 0), nodes, true);
            node.inputs.push_back(input);
        }
        else
        {
            // A value has no such neutral state, so a missing one refuses the record.
            if (!values || !values->contains(key))
                throw Malformed{};
            node.values.push_back(TreeValue{&spec, Literal(spec, values->at(key))});
        }
    }
    return node;
}

// "in" of a "deleted": whether ours deleted it.
bool DeletedInOurs(const json& deleted)
{
    const std::string_view in = Text(Member(deleted, "in"));
    if (in != "ours" && in != "theirs")
        throw Malformed{};
    return in == "ours";
}

// A place or a size of a frame; a size is more than nothing each way.
ImVec2 FramePair(const json& value, bool size)
{
    const ImVec2 pair = Position(value);
    // JSON has no infinity, but a number like 1e300 fits a double and not a float, so finiteness
    // is checked after narrowing.
    if (!std::isfinite(pair.x) || !std::isfinite(pair.y) || (size && !(pair.x > 0 && pair.y > 0)))
        throw Malformed{};
    return pair;
}

// Makes sure of exactly three elements before the shared frame reader sees the value.
ImU32 FrameColor(const json& value)
{
    if (!value.is_array() || value.size() != 3)
        throw Malformed{};
    return FrameColorFromJson(value);
}

// A conflict over frame "frame" of the graph's `frames` (0: one ours deleted).
MergeConflict FrameConflict(const json& object, size_t frames)
{
    MergeConflict conflict;
    conflict.kind = MergeConflict::Kind::Frame;
    conflict.frame = NodeOf(Member(object, "frame"), frames, true);
    conflict.text = std::string(Text(Member(object, "text")));
    using Part = MergeConflict::FramePart;
    auto sides = [&](const json& pair, auto field, auto read) {
        conflict.oursFrame.*field = read(Member(pair, "ours"));
        conflict.theirsFrame.*field = read(Member(pair, "theirs"));
    };
    const bool inGraph = conflict.frame >= 0;
    // A frame that is not in the graph has no title, place, size or color to settle, so these
    // branches need `inGraph`; without it the object must hold "deleted" or it is refused.
    if (const json* title = FindMember(object, "title"); title && inGraph)
    {
        conflict.part = Part::Title;
        sides(*title, &GraphFrame::title, [](const json& value) { return std::string(Text(value)); });
    }
    else if (const json* moved = FindMember(object, "moved"); moved && inGraph)
    {
        conflict.part = Part::Place;
        sides(*moved, &GraphFrame::position, [](const json& value) { return FramePair(value, false); });
    }
    else if (const json* size = FindMember(object, "size"); size && inGraph)
    {
        conflict.part = Part::Size;
        sides(*size, &GraphFrame::size, [](const json& value) { return FramePair(value, true); });
    }
    else if (const json* color = FindMember(object, "color"); color && inGraph)
    {
        conflict.part = Part::Color;
        sides(*color, &GraphFrame::color, FrameColor);
    }
    else if (const json* deleted = FindMember(object, "deleted"))
    {
        conflict.part = Part::Deleted;
        conflict.deletedInOurs = DeletedInOurs(*deleted);
        if (conflict.deletedInOurs == inGraph)
            throw Malformed{}; // a frame ours deleted is not in the graph, and only such a one
        if (conflict.deletedInOurs)
        {
            const json& theirs = Member(*deleted, "theirs");
            if (!theirs.is_object())
                throw Malformed{};
            conflict.theirsFrame = FrameFromJson(theirs);
        }
    }
    else
        throw Malformed{};
    return conflict;
}

// `types` must already cover the removed nodes as well as the graph's, since the node and the
// targets of its feeds are looked up there by place.
MergeConflict Conflict(const json& object, size_t nodes, size_t graphNodes, const std::vector<const NodeType*>& types)
{
    MergeConflict conflict;
    conflict.node = NodeOf(Member(object, "node"), nodes, false);
    conflict.text = std::string(Text(Member(object, "text")));
    const NodeType& type = TypeOf(conflict.node, types);
    // With 3 graph nodes and 1 removed, id 4 is place 3 and so not in the graph: the only conflict
    // it can have is a deletion by ours.
    const bool inGraph = static_cast<size_t>(conflict.node) < graphNodes;
    if (const json* moved = FindMember(object, "moved"); moved && inGraph)
    {
        conflict.kind = MergeConflict::Kind::Position;
        conflict.ours = Position(Member(*moved, "ours"));
        conflict.theirs = Position(Member(*moved, "theirs"));
    }
    else if (const json* value = FindMember(object, "value"); value && inGraph)
    {
        conflict.kind = MergeConflict::Kind::Value;
        conflict.spec = InputSpec(type, Text(Member(*value, "key")));
        // The kind must suit the member: a "value" on a connection pin would have no literal, and
        // an "input" on a value pin no source.
        if (IsConnectionKind(conflict.spec->kind))
            throw Malformed{};
        conflict.oursValue = Literal(*conflict.spec, Member(*value, "ours"));
        conflict.theirsValue = Literal(*conflict.spec, Member(*value, "theirs"));
    }
    else if (const json* input = FindMember(object, "input"); input && inGraph)
    {
        conflict.kind = MergeConflict::Kind::Input;
        conflict.spec = InputSpec(type, Text(Member(*input, "key")));
        if (!IsConnectionKind(conflict.spec->kind))
            throw Malformed{};
        conflict.oursSource = NodeOf(Member(*input, "ours"), nodes, true);
        conflict.theirsSource = NodeOf(Member(*input, "theirs"), nodes, true);
    }
    else if (const json* deleted = FindMember(object, "deleted"))
    {
        conflict.kind = MergeConflict::Kind::Deleted;
        conflict.deletedInOurs = DeletedInOurs(*deleted);
        if (conflict.deletedInOurs == inGraph)
            throw Malformed{}; // a node ours deleted is among the removed, and only such a one
        const json& feeds = Member(*deleted, "feeds");
        if (!feeds.is_array())
            throw Malformed{};
        for (const json& feed : feeds)
        {
            if (!feed.is_array() || feed.size() != 2)
                throw Malformed{};
            // A fed node may itself be among the removed, so the bound is `nodes` and not
            // `graphNodes`.
            const int target = NodeOf(feed[0], nodes, false);
            const PinSpec* spec = InputSpec(TypeOf(target, types), Text(feed[1]));
            if (!IsConnectionKind(spec->kind))
                throw Malformed{};
            conflict.feeds.emplace_back(target, spec);
        }
    }
    else
        throw Malformed{};
    return conflict;
}

} // namespace

// Mixes in one byte at a time, wrapping at 64 bits, so the order of the bytes counts. The cast
// keeps bytes above 127 from being sign-extended where char is signed.
uint64_t GraphFingerprint(std::string_view graphText)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : graphText)
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    return hash;
}

// The graph text must be the plain one, without a record, since that is what gets hashed.
// `nodeCount` must be the number of nodes in it, because the reader numbers the removed nodes from
// there.
std::string TextWithConflicts(std::string_view graphText, size_t nodeCount, ConflictRecord record)
{
    if (record.conflicts.empty() || graphText.empty() || graphText.front() != '{')
        return std::string(graphText);
    json removed = json::array();
    // With 3 graph nodes the removed ones get places 3, 4 and so on, written as ids 4, 5.
    for (size_t k = 0; k < record.removed.size(); ++k)
        removed.push_back(NodeJson(record.removed[k], static_cast<int>(nodeCount + k)));
    json list = json::array();
    for (const MergeConflict& conflict : record.conflicts)
        list.push_back(ConflictJson(conflict));
    const json member = {{"graph", FingerprintText(GraphFingerprint(graphText))}, {"list", list}, {"removed", removed}};
    std::string text = "{";
    text += kMember;
    text += ':';
    // Text that is not valid UTF-8, in a title for instance, gets replacement characters; the
    // default handler would throw.
    text += member.dump(-1, ' ', false, json::error_handler_t::replace);
    text += ',';
    // The graph's own bytes follow unchanged after its opening brace: {"nodes":[]} becomes
    // {"conflicts":{...},"nodes":[]}.
    text.append(graphText.substr(1));
    return text;
}

// A file is full of quotes: a search that skips by the member name's length
// looks at a tenth of its bytes, where find stops at every quote.
bool MayHoldConflicts(std::string_view fileBytes)
{
    // A hit is only a hint, as the same bytes can be a string value or a nested key; callers parse
    // the file to be sure.
    const std::boyer_moore_horspool_searcher searcher(kMember.begin(), kMember.end());
    return std::search(fileBytes.begin(), fileBytes.end(), searcher) != fileBytes.end();
}

// Does not compare the fingerprint, so it also answers true for a record that ReadConflictRecord
// would refuse. The parsed document is a temporary, so the pointer is only compared and never
// kept.
bool HoldsConflictsMember(std::string_view fileBytes)
{
    return MayHoldConflicts(fileBytes) &&
           FindMember(json::parse(fileBytes.begin(), fileBytes.end(), nullptr, false), "conflicts") != nullptr;
}

// `graphTypes` holds the types of the loaded graph's nodes in their order, and `graphFingerprint`
// is the hash of the text that graph saves as. False means no usable record, whatever the cause,
// and leaves `record` empty.
bool ReadConflictRecord(std::string_view fileBytes, const std::vector<const NodeType*>& graphTypes,
                        size_t graphFrames, uint64_t graphFingerprint, ConflictRecord& record)
{
    record = ConflictRecord();
    if (!MayHoldConflicts(fileBytes))
        return false;
    try
    {
        const json document = json::parse(fileBytes.begin(), fileBytes.end(), nullptr, false);
        const json* member = FindMember(document, "conflicts");
        // Conflicts name nodes and frames by place, so after any change to the graph they could
        // point at the wrong ones; a differing fingerprint drops the record.
        if (!member || Text(Member(*member, "graph")) != FingerprintText(graphFingerprint))
            return false;
        // The nodes the record can name: the graph's, then the removed ones.
        const json& removed = Member(*member, "removed");
        if (!removed.is_array())
            throw Malformed{};
        const size_t graphNodes = graphTypes.size(), nodes = graphNodes + removed.size();
        std::vector<const NodeType*> types = graphTypes;
        for (size_t k = 0; k < removed.size(); ++k)
        {
            // Ids must run on from the graph's without gaps or repeats, so that place graphNodes +
            // k in `types` is the type of removed node k.
            if (NodeOf(Member(removed[k], "id"), nodes, false) != static_cast<int>(graphNodes + k))
                throw Malformed{};
            record.removed.push_back(RemovedNode(removed[k], nodes));
            types.push_back(record.removed.back().type);
        }
        // Read only now, when `types` holds the removed nodes too. An empty list is refused; the
        // writer makes no record without conflicts.
        const json& list = Member(*member, "list");
        if (!list.is_array() || list.empty())
            throw Malformed{};
        for (const json& conflict : list)
            record.conflicts.push_back(FindMember(conflict, "frame") ? FrameConflict(conflict, graphFrames)
                                                                    : Conflict(conflict, nodes, graphNodes, types));
        record.graph = graphFingerprint;
        return true;
    }
    catch (const Malformed&)
    {
    }
    catch (const json::exception&)
    {
    }
    catch (const LoadError&)
    {
    }
    // Removed nodes and conflicts read before the failure are already in `record`, so it is
    // cleared again.
    record = ConflictRecord();
    return false;
}
