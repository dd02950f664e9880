// The reader's inner steps, shared by its two ways through a document: the
// stream that builds one node object at a time, and the whole parsed document
// for the shapes the stream leaves to it.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "blend_file.h"
#include "editor.h"
#include "imgui.h"

// Where a node object puts its node: on the canvas, which reaches
// ±nodekit::CanvasLimit on each axis; a place beyond it, as the file gives
// it, is brought to the nearest point within.
struct ReadPosition
{
    ImVec2 position;
    bool outside = false; // the file's place lay beyond the canvas
    double x = 0, y = 0;  // that place
};

// Node::FromJson without touching the canvas: fills the fresh `node` from its
// object and returns the position the object gives it.
ReadPosition ReadNodeObject(Node& node, const nlohmann::json& object, uint64_t& maxId);

// The nodes of a document read as it is parsed, not yet in any editor.
struct StreamedNodes
{
    std::vector<Node> nodes;
    std::vector<ImVec2> positions; // one per node
    std::vector<OutsidePosition> outside; // by place in `nodes`, for now
    uint64_t maxId = 0;
    // The first node that could not be read; the nodes after it are parsed, not read.
    std::exception_ptr failure;
    std::string parseError; // the JSON library's text, when the bytes are not JSON
    bool nodesMember = false; // the document has a "nodes" member
    nlohmann::json frames;    // the document's "frames", read once the nodes are in
};

enum class StreamResult
{
    Read,        // the document is JSON, its nodes are in StreamedNodes
    CannotParse, // the bytes are not one JSON text
    Unusual,     // a shape the whole document must be parsed for
};

// Parses `bytes` as one strict JSON text, reading each element of the
// top-level "nodes" array as soon as it is complete.
StreamResult StreamNodes(std::string_view bytes, StreamedNodes& out);

// Whether the bytes look like UTF-16 rather than the UTF-8 of a blend tree:
// a byte-order mark, or a zero in every other byte of the ASCII a JSON text
// starts with.
bool LooksLikeUtf16(std::string_view bytes);

// The parser takes a zero byte for the end of the text, so a document it
// accepted may still have bytes after it. The parse error to report for
// them; empty when only white space follows the document.
std::string StrayBytesError(std::string_view bytes);
