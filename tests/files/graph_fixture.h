// A headless editor for the file tests, with helpers that build graphs the
// way the canvas does: nodes from their types, positions on the canvas, links.
#pragma once

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "blend_file.h"
#include "editor.h"
#include "nodekit.h"
#include "ui_fixture.h"

class GraphFixture : public ::testing::Test
{
public: // the helpers are shared with case tables and graph generators
    UiFixture ui;
    Editor editor;

    void Clear()
    {
        editor.nodes.clear();
        editor.links.clear();
    }

    // Appends a node of `typeId` at `position`; returns its index in the node list.
    size_t Add(std::string_view typeId, ImVec2 position)
    {
        const NodeType* type = FindNodeType(typeId);
        EXPECT_NE(type, nullptr) << typeId;
        Node* node = editor.AddNode(*type);
        EXPECT_NE(node, nullptr);
        nodekit::SetCurrentEditor(editor.context);
        nodekit::SetNodePosition(node->id, position);
        nodekit::SetCurrentEditor(nullptr);
        return editor.nodes.size() - 1;
    }

    static Pin& InputOf(Node& node, std::string_view specId)
    {
        for (Pin& pin : node.inputs)
            if (pin.spec->id == specId)
                return pin;
        ADD_FAILURE() << "no input " << specId << " on " << node.type->id;
        return node.inputs.front();
    }

    // Feeds input `specId` of node `to` from the output of node `from`.
    void Connect(size_t from, size_t to, std::string_view specId)
    {
        ASSERT_NE(editor.CreateLink(editor.nodes[from].outputs.front(), InputOf(editor.nodes[to], specId)), nullptr);
    }

    ImVec2 PositionOf(uint64_t nodeId)
    {
        nodekit::SetCurrentEditor(editor.context);
        const ImVec2 position = nodekit::GetNodePosition(nodeId);
        nodekit::SetCurrentEditor(nullptr);
        return position;
    }

    std::string Save() { return BlendGraphText(editor); }
    LoadOutcome Load(std::string_view text) { return ParseBlendGraph(editor, text); }
};
