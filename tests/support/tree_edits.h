// Versions of one blend tree made the way a user makes them: a saved file
// opened in the editor, changed through the editor's own operations (add,
// move, type a value, link, delete, paste) and saved again, so the node ids
// are renumbered exactly as a save does.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

#include "blend_file.h"
#include "current_canvas.h"
#include "editor.h"
#include "fragment.h"
#include "nodekit.h"
#include "tree.h"
#include "ui_fixture.h"

// One change to a graph, naming nodes by the ids they had in the file opened:
// a node keeps its id in memory while the graph changes around it.
using TreeEdit = std::function<void(Editor&)>;

namespace tree_edits {

inline Pin& InputOf(Editor& editor, uint64_t node, std::string_view key)
{
    Node* found = editor.FindNode(node);
    if (!found)
        throw std::logic_error("no node " + std::to_string(node));
    for (Pin& pin : found->inputs)
        if (pin.spec->id == key)
            return pin;
    throw std::logic_error("no input " + std::string(key) + " on node " + std::to_string(node));
}

inline TreeEdit Move(uint64_t node, ImVec2 to)
{
    return [=](Editor& editor) {
        CurrentCanvas canvas(editor.context);
        nodekit::SetNodePosition(node, to);
    };
}

// Types a value into a literal field.
template <typename T>
TreeEdit Set(uint64_t node, std::string key, T value)
{
    return [=](Editor& editor) { InputOf(editor, node, key).value = value; };
}

// A new link from the output of `from`, replacing whatever fed the input.
inline TreeEdit Relink(uint64_t from, uint64_t to, std::string key)
{
    return [=](Editor& editor) {
        if (!editor.CreateLink(editor.FindNode(from)->outputs.front(), InputOf(editor, to, key)))
            throw std::logic_error("no link");
    };
}

inline TreeEdit Unlink(uint64_t to, std::string key)
{
    return [=](Editor& editor) {
        const uint64_t input = InputOf(editor, to, key).id;
        for (size_t i = 0; i < editor.links.size(); ++i)
            if (editor.links[i].endPinId == input)
                return editor.RemoveLink(i);
        throw std::logic_error("input " + key + " is not linked");
    };
}

// As the Delete key deletes a selected node: with every link at its pins.
inline TreeEdit Delete(uint64_t node)
{
    return [=](Editor& editor) {
        std::unordered_set<uint64_t> pins, links;
        for (const Node& n : editor.nodes)
            if (n.id == node)
            {
                for (const Pin& pin : n.inputs)
                    pins.insert(pin.id);
                for (const Pin& pin : n.outputs)
                    pins.insert(pin.id);
            }
        for (const ::Link& link : editor.links)
            if (pins.count(link.startPinId) || pins.count(link.endPinId))
                links.insert(link.id);
        editor.EraseItems({node}, links);
    };
}

// A new node from the create popup at `at`, then `fill` for its values and links.
inline TreeEdit Add(std::string type, ImVec2 at, std::function<void(Editor&, Node&)> fill = {})
{
    return [=](Editor& editor) {
        Node* node = editor.AddNode(*FindNodeType(type));
        {
            CurrentCanvas canvas(editor.context);
            nodekit::SetNodePosition(node->id, at);
        }
        if (fill)
            fill(editor, *node);
    };
}

// A frame as the editor adds one (last, on top).
inline TreeEdit AddFrame(std::string title, ImVec2 at, ImVec2 size, ImU32 color = FrameColors().front().color)
{
    return [=](Editor& editor) {
        if (!editor.AddFrame(at, size, title, color))
            throw std::logic_error("no frame");
    };
}

// The frame titled `title` changed, or erased, as the editor's gestures do.
inline GraphFrame& FrameTitled(Editor& editor, const std::string& title)
{
    for (GraphFrame& frame : editor.frames)
        if (frame.title == title)
            return frame;
    throw std::logic_error("no frame " + title);
}
inline TreeEdit EditFrame(std::string title, std::function<void(GraphFrame&)> change)
{
    return [=](Editor& editor) {
        change(FrameTitled(editor, title));
        editor.TouchFrames();
    };
}
inline TreeEdit DeleteFrame(std::string title)
{
    return [=](Editor& editor) { editor.EraseFrames({FrameTitled(editor, title).id}); };
}

// Copy of `nodes` pasted `offset` away, with the links among them.
inline TreeEdit Paste(std::vector<uint64_t> nodes, ImVec2 offset)
{
    return [=](Editor& editor) {
        if (!InsertFragment(editor, CopyNodes(editor, nodes), offset))
            throw std::logic_error("no paste");
    };
}

// The saved bytes of `base` opened, each edit made in turn, saved again.
inline std::string EditedVersion(const std::string& base, const std::vector<TreeEdit>& edits)
{
    Editor editor;
    EXPECT_EQ(ParseBlendGraph(editor, base).result, LoadResult::Loaded);
    for (const TreeEdit& edit : edits)
        edit(editor);
    return BlendGraphText(editor);
}

} // namespace tree_edits

// Holds the UI context the canvas needs, and makes versions of trees.
class TreeVersions
{
public:
    UiFixture ui;

    // `base` opened, each edit made in turn, saved again.
    std::string Edited(const std::string& base, const std::vector<TreeEdit>& edits)
    {
        return tree_edits::EditedVersion(base, edits);
    }

    Tree TreeOf(const std::string& bytes)
    {
        Editor editor;
        EXPECT_EQ(ParseBlendGraph(editor, bytes).result, LoadResult::Loaded) << bytes;
        return TreeOfEditor(editor);
    }
};
