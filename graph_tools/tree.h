// A blend tree as its file holds it, for the tools that compare and merge
// versions: nodes in file order with their type, position, literal values and
// the node feeding each connection input. Plain data: nothing here touches
// the canvas, so every tool over it is a pure function.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "catalogue.h"
#include "editor.h"
#include "imgui.h"

class Editor;
struct LoadOutcome;

// A literal value: Int, Float, Bool or String, as its pin's kind says.
using TreeLiteral = std::variant<int32_t, float, bool, std::string>;

struct TreeValue
{
    const PinSpec* spec = nullptr; // the key is spec->id
    TreeLiteral value;
};

struct TreeInput
{
    const PinSpec* spec = nullptr;
    int source = -1; // the feeding node's place in Tree::nodes; -1: not connected
};

struct TreeNode
{
    const NodeType* type = nullptr;
    ImVec2 position;
    std::vector<TreeInput> inputs; // connection inputs, in the file's key order
    std::vector<TreeValue> values; // literal inputs, in the file's key order
};

struct Tree
{
    std::vector<TreeNode> nodes; // file order: node i has file id i + 1
    std::vector<GraphFrame> frames; // frames.h
};

// The tree of the graph `editor` holds (what a save would write).
Tree TreeOfEditor(Editor& editor);
// What a tool says of a file read with `outcome`: the text of the editor's
// "Error" box, or that a JSON document is no blend tree; empty when it is one.
std::string ToolRefusal(const LoadOutcome& outcome);
// Reads the file at `path` as opening it in the editor would. False, with the
// text of the editor's "Error" box in `error`, when it cannot be opened. The
// bytes read go to `bytes` when given.
bool ReadTree(const std::filesystem::path& path, Tree& tree, std::string& error, std::string* bytes = nullptr);
// The exact bytes a save writes for `tree`.
std::string TreeFileText(const Tree& tree);

// Whether two literals are the same bytes in a file (0 and -0 differ).
bool SameLiteral(const TreeLiteral& a, const TreeLiteral& b);
// Whether two nodes are the same but for where their links come from.
bool SameContent(const TreeNode& a, const TreeNode& b);

// How the tools print what a tree holds: numbers in their shortest form
// (2, 0.1), texts in JSON quotes and escapes, so every item fits on one line.
std::string NumberText(float value);
std::string LiteralText(const TreeLiteral& value);
std::string PositionText(ImVec2 position); // "(16, 256)"
// "fixed_val at (-200, 400)": how a node is named where its id would not do.
std::string NodeText(const TreeNode& node);
