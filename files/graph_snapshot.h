// What a blend-tree file holds of a graph, copied out of the editor in one
// quick pass: the file's text can then be written from the copy later, on any
// thread, while the editor goes on changing. Filled by TakeGraphSnapshot and
// read by BlendGraphText (blend_file.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue.h"
#include "editor.h"
#include "imgui.h"


struct GraphSnapshot
{
    // One member of a node's "inputs" or "values" object.
    struct Member
    {
        const PinSpec* spec = nullptr; // its key is spec->id
        PinKind kind = PinKind::Data;  // the pin's kind: which object, which value below
        uint32_t textStart = 0;        // String: the value; connection: the output id (in `texts`)
        uint32_t textSize = 0;
        union
        {
            uint64_t sourceNodeId; // connection: the feeding node's id in memory; 0: not connected
            int32_t integer;
            float real;
            bool boolean;
        };
        Member() : sourceNodeId(0) {}
    };

    struct Node
    {
        uint64_t id = 0;         // in memory, renumbered when written
        std::string_view type;   // the node type's id
        ImVec2 position;         // as the canvas reports it
        uint32_t inputCount = 0; // its members: first those of "inputs", then those of "values", in key order
        uint32_t valueCount = 0;
    };

    std::vector<Node> nodes;     // in the editor's node order
    std::vector<Member> members; // of every node, one after the other
    std::string texts;           // the texts of every member, end to end
    std::vector<GraphFrame> frames;

    std::string_view Text(const Member& member) const
    {
        return std::string_view(texts).substr(member.textStart, member.textSize);
    }
};

// Copies the graph of `editor` into `snapshot`, reusing the snapshot's storage.
// Makes the editor's canvas context current while it reads node positions,
// and clears it after. Type ids and keys are views of the static catalogue;
// every other text is copied.
void TakeGraphSnapshot(Editor& editor, GraphSnapshot& snapshot);
