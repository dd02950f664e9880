// The node vocabulary of a blend tree: pin kinds and their colours, the eight
// node categories and the 32 node types, listed in one fixed order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "imgui.h"

// What a pin carries. Kinds below 8 are connections (drawn with an icon,
// linked); 9 to 12 are literals typed into the node.
enum class PinKind : uint16_t
{
    Data = 0,
    Pose = 3,
    Vector = 5,
    Value = 6,
    Int = 9,
    String = 10,
    Float = 11,
    Bool = 12,
};

inline bool IsConnectionKind(PinKind kind) { return static_cast<uint16_t>(kind) < 8; }

ImVec4 PinKindColor(PinKind kind);

enum class NodeCategory : uint16_t
{
    PoseCreators = 0,
    PoseModifiers = 1,
    ValueCreators = 2,
    ValueModifiers = 3,
    VectorCreators = 4,
    VectorModifiers = 5,
    DataCreators = 6,
    Actor = 7,
};

struct PinSpec
{
    std::string_view id;    // key in files and in a PinSource; every output is "output"
    std::string_view label; // text beside the pin
    PinKind kind;
};

struct NodeType
{
    NodeCategory category;
    std::string_view id;   // unique key written to files
    std::string_view name; // title and menu entry
    std::string_view description; // what a node of the type does, in one sentence
    std::vector<PinSpec> inputs;
    std::vector<PinSpec> outputs;
    ImVec4 color; // header colour
};

// Display name and category, in menu order; "Actor" is last.
const std::vector<std::pair<std::string, NodeCategory>>& GetNodeCategories();

// Every node type, sorted by category; "anim" first, "actor" last.
const std::vector<const NodeType*>& GetNodeTypes();

// The first type whose id equals `id` exactly, or null.
const NodeType* FindNodeType(std::string_view id);
