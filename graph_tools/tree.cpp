/*
 * Converts between the plain Tree and the forms the editor works with, and prints parts of a tree
 * as text. Reading goes from file to Editor to GraphSnapshot to Tree; writing goes from Tree to
 * GraphSnapshot to bytes and needs no Editor. A snapshot is flat: the members of its nodes lie in
 * one row, a node's inputs first and then its values, so both directions have to walk them in that
 * order. Links change form on the way: a snapshot names the source by node id with 0 for none, a
 * tree by place in Tree::nodes with -1 for none.
 */
#include "tree.h"

#include <charconv>
#include <cstring>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "blend_file.h"
#include "editor.h"
#include "graph_snapshot.h"

namespace {

// The member's kind picks the variant's alternative. Text is copied into a string of its own, so
// the literal outlives the snapshot.
TreeLiteral LiteralOf(const GraphSnapshot& snapshot, const GraphSnapshot::Member& member)
{
    switch (member.kind)
    {
    case PinKind::Int: return member.integer;
    case PinKind::Float: return member.real;
    case PinKind::Bool: return member.boolean;
    default: return std::string(snapshot.Text(member));
    }
}

} // namespace

Tree TreeOfEditor(Editor& editor)
{
    GraphSnapshot snapshot;
    TakeGraphSnapshot(editor, snapshot);

    // A source names a node by its id in memory; an id held twice names the
    // first holder, as the reader links it.
    std::unordered_map<uint64_t, int> placeOf;
    placeOf.reserve(snapshot.nodes.size());
    for (size_t i = 0; i < snapshot.nodes.size(); ++i)
        placeOf.emplace(snapshot.nodes[i].id, static_cast<int>(i));

    Tree tree;
    tree.frames = snapshot.frames;
    tree.nodes.resize(snapshot.nodes.size());
    // Runs on through all nodes and is not reset: if node 0 has 2 inputs and 1 value, it takes
    // members 0 to 2 and node 1 starts at member 3.
    const GraphSnapshot::Member* member = snapshot.members.data();
    for (size_t i = 0; i < snapshot.nodes.size(); ++i)
    {
        const GraphSnapshot::Node& from = snapshot.nodes[i];
        TreeNode& node = tree.nodes[i];
        node.type = FindNodeType(from.type);
        node.position = from.position;
        node.inputs.reserve(from.inputCount);
        for (uint32_t k = 0; k < from.inputCount; ++k, ++member)
        {
            TreeInput& input = node.inputs.emplace_back();
            input.spec = member->spec;
            // A source id that no node in the snapshot holds leaves the input unconnected, at -1.
            auto found = placeOf.find(member->sourceNodeId);
            if (member->sourceNodeId != 0 && found != placeOf.end())
                input.source = found->second;
        }
        node.values.reserve(from.valueCount);
        for (uint32_t k = 0; k < from.valueCount; ++k, ++member)
            node.values.push_back(TreeValue{member->spec, LiteralOf(snapshot, *member)});
    }
    return tree;
}

// An empty result means the file is accepted, which ReadTree relies on. A document that parsed but
// holds no blend tree gets kNotABlendTree; other outcomes pass on their own message.
std::string ToolRefusal(const LoadOutcome& outcome)
{
    if (outcome.result == LoadResult::Loaded && outcome.blendTree)
        return {};
    // Any JSON document but an object with "nodes" (an array, a number) is no blend tree.
    const bool parsed = outcome.result == LoadResult::Loaded || outcome.result == LoadResult::Failed;
    return parsed && !outcome.blendTree ? kNotABlendTree : outcome.message;
}

bool ReadTree(const std::filesystem::path& path, Tree& tree, std::string& error, std::string* bytes)
{
    Editor editor;
    std::string read;
    const LoadOutcome outcome = ReadBlendGraph(editor, path, bytes ? *bytes : read);
    error = ToolRefusal(outcome);
    if (!error.empty())
        return false;
    // Reached only on success, so a refused file leaves the caller's tree as it was.
    tree = TreeOfEditor(editor);
    return true;
}

std::string TreeFileText(const Tree& tree)
{
    GraphSnapshot snapshot;
    snapshot.frames = tree.frames;
    snapshot.nodes.reserve(tree.nodes.size());
    for (size_t i = 0; i < tree.nodes.size(); ++i)
    {
        const TreeNode& node = tree.nodes[i];
        GraphSnapshot::Node& copy = snapshot.nodes.emplace_back();
        // Ids start at 1 because 0 stands for no source: the node at place 0 is written as id 1,
        // and a link from it as sourceNodeId 1.
        copy.id = i + 1;
        copy.type = node.type->id;
        copy.position = node.position;
        copy.inputCount = static_cast<uint32_t>(node.inputs.size());
        copy.valueCount = static_cast<uint32_t>(node.values.size());
        // Texts share one string and a member keeps its offset and length, so the start is taken
        // before appending. With 5 bytes held, adding "out" gives start 5 and size 3.
        auto addText = [&](GraphSnapshot::Member& member, std::string_view text) {
            member.textStart = static_cast<uint32_t>(snapshot.texts.size());
            member.textSize = static_cast<uint32_t>(text.size());
            snapshot.texts.append(text);
        };
        for (const TreeInput& input : node.inputs)
        {
            GraphSnapshot::Member& member = snapshot.members.emplace_back();
            member.spec = input.spec;
            member.kind = input.spec->kind;
            if (input.source >= 0)
            {
                member.sourceNodeId = static_cast<uint64_t>(input.source) + 1;
                // A link also carries the id of its source type's first output, so a node that
                // feeds another must have a type with at least one output.
                addText(member, tree.nodes[static_cast<size_t>(input.source)].type->outputs.front().id);
            }
        }
        for (const TreeValue& value : node.values)
        {
            GraphSnapshot::Member& member = snapshot.members.emplace_back();
            member.spec = value.spec;
            member.kind = value.spec->kind;
            if (const int32_t* integer = std::get_if<int32_t>(&value.value))
                member.integer = *integer;
            else if (const float* real = std::get_if<float>(&value.value))
                member.real = *real;
            else if (const bool* boolean = std::get_if<bool>(&value.value))
                member.boolean = *boolean;
            else
                addText(member, std::get<std::string>(value.value));
        }
    }
    return BlendGraphText(snapshot);
}

bool SameLiteral(const TreeLiteral& a, const TreeLiteral& b)
{
    const float* x = std::get_if<float>(&a);
    const float* y = std::get_if<float>(&b);
    // Comparing bytes keeps 0 and -0 apart and lets a NaN equal itself, where == would do the
    // opposite.
    if (x && y)
        return std::memcmp(x, y, sizeof(float)) == 0;
    return a == b;
}

bool SameContent(const TreeNode& a, const TreeNode& b)
{
    // Positions are compared as numbers, so here 0 and -0 are the same, unlike in the values
    // below.
    if (a.type != b.type || a.position.x != b.position.x || a.position.y != b.position.y ||
        a.values.size() != b.values.size())
        return false;
    for (size_t i = 0; i < a.values.size(); ++i)
        if (a.values[i].spec != b.values[i].spec || !SameLiteral(a.values[i].value, b.values[i].value))
            return false;
    return true;
}

std::string NumberText(float value)
{
    if (value == 0)
        value = 0; // no "-0" for a place on the canvas
    char text[32];
    const auto end = std::to_chars(text, text + sizeof(text), value).ptr;
    return std::string(text, end);
}

std::string LiteralText(const TreeLiteral& value)
{
    if (const int32_t* integer = std::get_if<int32_t>(&value))
        return std::to_string(*integer);
    if (const float* real = std::get_if<float>(&value))
    {
        char text[32];
        const auto end = std::to_chars(text, text + sizeof(text), *real).ptr; // keeps -0: the file does
        return std::string(text, end);
    }
    if (const bool* boolean = std::get_if<bool>(&value))
        return *boolean ? "true" : "false";
    // Indent -1 keeps the text on one line, false leaves UTF-8 unescaped, and the replace handler
    // puts U+FFFD for invalid bytes where the default would throw.
    return nlohmann::json(std::get<std::string>(value)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string PositionText(ImVec2 position)
{
    return "(" + NumberText(position.x) + ", " + NumberText(position.y) + ")";
}

std::string NodeText(const TreeNode& node)
{
    return std::string(node.type->id) + " at " + PositionText(node.position);
}
