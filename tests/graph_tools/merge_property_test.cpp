// Random edits on two branches of one tree, disjoint by construction: each
// branch changes only nodes it owns (a share of the base, and what it adds),
// links only from its own nodes, and deletes only nodes that feed nothing of
// the other's. Merging the two must then be clean and give exactly what making
// both branches' edits one after the other in the editor gives.
#include <algorithm>
#include <random>
#include <unordered_map>
#include <string>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

#include "blend_tree.h"
#include "diff.h"
#include "merge.h"
#include "tree_edits.h"

using namespace tree_edits;

namespace {

// One branch's edits, made on an editor as they are drawn, so that each edit
// sees the graph the ones before it left.
class Branch
{
public:
    Branch(std::vector<uint64_t> owned, uint32_t seed) : owned_(std::move(owned)), random_(seed) {}

    std::vector<TreeEdit> edits;

    // Draws `count` edits and makes each on `editor`.
    void Make(Editor& editor, int count)
    {
        for (int i = 0; i < count && !owned_.empty(); ++i)
        {
            const TreeEdit edit = Draw(editor);
            if (!edit)
                continue;
            edit(editor);
            edits.push_back(edit);
        }
    }

private:
    int Pick(int size) { return std::uniform_int_distribution<int>(0, size - 1)(random_); }
    ImVec2 Place() { return ImVec2(float(Pick(200000) - 100000), float(Pick(200000) - 100000)); }

    // A node keeps being recognised by its place or by its values: it is
    // either moved or edited, never both.
    enum class Touch { None, Moved, Edited };
    Touch& TouchOf(uint64_t node) { return touched_[node]; }

    TreeEdit Draw(Editor& editor)
    {
        const uint64_t node = owned_[static_cast<size_t>(Pick(static_cast<int>(owned_.size())))];
        Node* n = editor.FindNode(node);
        switch (Pick(7))
        {
        case 0:
            if (TouchOf(node) == Touch::Edited)
                return {};
            TouchOf(node) = Touch::Moved;
            return Move(node, Place());
        case 1:
            for (const Pin& pin : n->inputs)
                if (!IsConnectionKind(pin.kind) && TouchOf(node) != Touch::Moved)
                {
                    TouchOf(node) = Touch::Edited;
                    const std::string key(pin.spec->id);
                    switch (pin.kind)
                    {
                    case PinKind::Int: return Set(node, key, int32_t(Pick(1000)));
                    case PinKind::Float: return Set(node, key, float(Pick(1000)) / 8.0f);
                    case PinKind::Bool: return Set(node, key, !std::get<bool>(pin.value));
                    default: return Set(node, key, "text " + std::to_string(Pick(1000)));
                    }
                }
            return {};
        case 2: // link an input from one of the branch's own nodes
        {
            const uint64_t from = owned_[static_cast<size_t>(Pick(static_cast<int>(owned_.size())))];
            Node* source = editor.FindNode(from);
            for (const Pin& pin : n->inputs)
                if (!source->outputs.empty() && editor.CanLink(&source->outputs[0], &pin))
                    return Relink(from, node, std::string(pin.spec->id));
            return {};
        }
        case 3:
            for (const Link& link : editor.links)
                for (const Pin& pin : n->inputs)
                    if (link.endPinId == pin.id)
                        return Unlink(node, std::string(pin.spec->id));
            return {};
        case 4: // delete a node that feeds only the branch's own nodes
        {
            if (!n->outputs.empty())
                for (uint64_t target : std::get<std::vector<uint64_t>>(n->outputs[0].value))
                    if (Pin* input = editor.FindPin(target); input && !Owns(input->nodeId))
                        return {};
            owned_.erase(std::find(owned_.begin(), owned_.end(), node));
            return Delete(node);
        }
        case 5: // a copy of the node pasted beside it
        {
            owned_.push_back(static_cast<uint64_t>(editor.lastId) + 1); // the copy's id
            return Paste({node}, ImVec2(float(Pick(100) + 1), 40));
        }
        default: // a new node, fed from one of the branch's own
        {
            const NodeType* type = GetNodeTypes()[static_cast<size_t>(Pick(static_cast<int>(GetNodeTypes().size())))];
            const uint64_t id = static_cast<uint64_t>(editor.lastId) + 1; // AddNode's next id
            owned_.push_back(id);
            return Add(std::string(type->id), Place(), [node](Editor& e, Node& added) {
                Node* source = e.FindNode(node);
                for (Pin& pin : added.inputs)
                    if (source && !source->outputs.empty() && e.CanLink(&source->outputs[0], &pin))
                    {
                        e.CreateLink(source->outputs[0], pin);
                        break;
                    }
            });
        }
        }
    }

    bool Owns(uint64_t node) const { return std::find(owned_.begin(), owned_.end(), node) != owned_.end(); }

    std::vector<uint64_t> owned_;
    std::mt19937 random_;
    std::unordered_map<uint64_t, Touch> touched_;
};

class MergePropertyTest : public ::testing::Test, public TreeVersions
{
};

TEST_F(MergePropertyTest, DisjointRandomBranchesMergeIntoBothEditsMadeInTurn)
{
    std::string base;
    {
        Editor editor;
        BuildBlendTree(editor, 80);
        base = BlendGraphText(editor);
    }
    for (uint32_t seed = 1; seed <= 200; ++seed)
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        // The last node is left alone: deleting the nodes at the end and
        // adding a lookalike after them reads, without ids, exactly as
        // moving the last of them, and no matching can tell which it was.
        std::vector<uint64_t> oursOwn, theirsOwn;
        for (uint64_t id = 1; id < 80; ++id)
            (random() % 2 ? oursOwn : theirsOwn).push_back(id);

        // Theirs hands out ids from far above ours, so that its edits name
        // the nodes it adds by the same ids when they are made after ours.
        constexpr int32_t kTheirIds = 1000000;
        Branch ours(oursOwn, seed * 2), theirs(theirsOwn, seed * 2 + 1);
        Editor oursEditor, theirsEditor, bothEditor;
        for (Editor* editor : {&oursEditor, &theirsEditor, &bothEditor})
            ASSERT_EQ(ParseBlendGraph(*editor, base).result, LoadResult::Loaded);
        theirsEditor.lastId = kTheirIds;
        ours.Make(oursEditor, 16);
        theirs.Make(theirsEditor, 16);
        ASSERT_GE(ours.edits.size(), 4u);
        ASSERT_GE(theirs.edits.size(), 4u);
        for (const TreeEdit& edit : ours.edits)
            edit(bothEditor);
        ASSERT_LT(bothEditor.lastId, kTheirIds);
        bothEditor.lastId = kTheirIds;
        for (const TreeEdit& edit : theirs.edits)
            edit(bothEditor);

        const MergeOutcome merged =
            MergeTrees(TreeOf(base), TreeOf(BlendGraphText(oursEditor)), TreeOf(BlendGraphText(theirsEditor)));
        std::vector<std::string> conflicts;
        for (const MergeConflict& conflict : merged.conflicts)
            conflicts.push_back(conflict.text);
        ASSERT_EQ(conflicts, std::vector<std::string>{});
        const std::string expected = BlendGraphText(bothEditor);
        EXPECT_TRUE(TreeFileText(merged.merged) == expected)
            << testing::PrintToString(DiffTrees(TreeOf(expected), merged.merged));
    }
}

} // namespace
