// Random edits on two branches of one tree, as a team makes them: moves
// (some exactly onto the place of a look-alike, some dragging a row of
// look-alikes by their spacing so that each lands where the next stood),
// value edits, links, deletions, pastes and new nodes. The branches are
// disjoint by construction: each changes only nodes it owns (a share of the
// base, and what it adds), links only from its own nodes, and deletes only
// nodes that feed nothing of the other's. Merging them must then be clean
// and give exactly what making both branches' edits one after the other in
// the editor gives; and one conflicting change added to both must be the one
// conflict reported, with ours' side of it and everything else merged.
#include <algorithm>
#include <random>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

#include "blend_tree.h"
#include "diff.h"
#include "merge.h"
#include "tree_edits.h"

using namespace tree_edits;

namespace {

constexpr float kSpacing = 300.0f; // between the look-alikes of a row

// Whether two nodes show the same literal values.
bool SameValues(const Node& a, const Node& b)
{
    for (size_t k = 0; k < a.inputs.size(); ++k)
    {
        const PinValue &x = a.inputs[k].value, &y = b.inputs[k].value;
        if (const std::string* text = std::get_if<std::string>(&x); text && *text != std::get<std::string>(y))
            return false;
        if (const int32_t* number = std::get_if<int32_t>(&x); number && *number != std::get<int32_t>(y))
            return false;
        if (const float* real = std::get_if<float>(&x); real && *real != std::get<float>(y))
            return false;
        if (const bool* flag = std::get_if<bool>(&x); flag && *flag != std::get<bool>(y))
            return false;
    }
    return true;
}

ImVec2 PositionOf(Editor& editor, uint64_t node)
{
    CurrentCanvas canvas(editor.context);
    return nodekit::GetNodePosition(node);
}

// The base: a made-up tree, then rows of three look-alike copies of four of
// its nodes, `kSpacing` apart, near the end of the file; the copies of every
// other row are fed from nodes of their own, so links tell them apart.
struct Base
{
    std::string text;
    std::vector<std::vector<uint64_t>> rows; // file ids
    int count = 0;
};

Base MakeBase()
{
    Base base;
    Editor editor;
    BuildBlendTree(editor, 60);
    ParseBlendGraph(editor, BlendGraphText(editor)); // ids as the file numbers them
    int copies = 0;
    for (const uint64_t original : {5u, 17u, 29u, 42u})
    {
        std::vector<uint64_t>& row = base.rows.emplace_back();
        for (int k = 0; k < 3; ++k)
        {
            Paste({original}, ImVec2(kSpacing * static_cast<float>(k), 600))(editor);
            row.push_back(static_cast<uint64_t>(editor.nodes.size()));
            if (base.rows.size() % 2 == 0)
                continue;
            Node& copy = editor.nodes.back();
            for (Pin& input : copy.inputs)
            {
                int skip = ++copies;
                for (Node& source : editor.nodes)
                    if (&source != &copy && !source.outputs.empty() && source.outputs[0].kind == input.kind &&
                        --skip == 0)
                    {
                        editor.CreateLink(source.outputs[0], input);
                        break;
                    }
            }
        }
    }
    // The rows are not last: the last node is left to neither side (see MakeBranches).
    Add("base_pose", ImVec2(-3000, -3000))(editor);
    base.text = BlendGraphText(editor);
    base.count = static_cast<int>(editor.nodes.size());
    return base;
}

// One branch's edits, made on an editor as they are drawn, so that each edit
// sees the graph the ones before it left.
class Branch
{
public:
    Branch(std::vector<uint64_t> owned, const std::vector<std::vector<uint64_t>>& rows, uint32_t seed)
        : owned_(std::move(owned)), rows_(rows), random_(seed)
    {
    }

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
    // either moved or edited, never both. A node dragged onto a look-alike's
    // place, and that look-alike, stay where they are and are not deleted:
    // a node at its look-alike's place with the look-alike gone reads, without
    // ids, exactly as the look-alike left alone.
    enum class Touch { None, Moved, Edited };
    Touch& TouchOf(uint64_t node) { return touched_[node]; }
    bool Pinned(uint64_t node) const { return pinned_.count(node) > 0; }

    TreeEdit Draw(Editor& editor)
    {
        const uint64_t node = owned_[static_cast<size_t>(Pick(static_cast<int>(owned_.size())))];
        Node* n = editor.FindNode(node);
        switch (Pick(9))
        {
        case 0:
            if (TouchOf(node) == Touch::Edited || Pinned(node))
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
            if (Pinned(node))
                return {};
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
        case 6: // onto the place of a look-alike, which stays
        {
            if (TouchOf(node) != Touch::None || Pinned(node))
                return {};
            for (Node& other : editor.nodes)
                if (other.id != node && other.type == n->type && SameValues(other, *n) && !Pinned(other.id))
                {
                    TouchOf(node) = Touch::Moved;
                    pinned_.insert({node, other.id});
                    return Move(node, PositionOf(editor, other.id));
                }
            return {};
        }
        case 7: // a row of look-alikes dragged by their spacing: each onto the next one's place
        {
            const std::vector<uint64_t>& row = rows_[static_cast<size_t>(Pick(static_cast<int>(rows_.size())))];
            for (uint64_t member : row)
                if (!Owns(member) || TouchOf(member) != Touch::None || Pinned(member) || !editor.FindNode(member))
                    return {};
            std::vector<std::pair<uint64_t, ImVec2>> places;
            for (uint64_t member : row)
            {
                TouchOf(member) = Touch::Moved;
                pinned_.insert(member);
                const ImVec2 at = PositionOf(editor, member);
                places.emplace_back(member, ImVec2(at.x + kSpacing, at.y));
            }
            return [places](Editor& e) {
                for (const auto& [member, to] : places)
                    Move(member, to)(e);
            };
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
    const std::vector<std::vector<uint64_t>>& rows_;
    std::mt19937 random_;
    std::unordered_map<uint64_t, Touch> touched_;
    std::unordered_set<uint64_t> pinned_;
};

// Theirs hands out ids from far above ours, so that its edits name the nodes
// it adds by the same ids when they are made after ours.
constexpr int32_t kTheirIds = 1000000;

class MergePropertyTest : public ::testing::Test, public TreeVersions
{
public:
    const Base base = MakeBase();

    // Both branches' edits from `seed`, each on an editor of its own, and
    // one after the other on a third; `spared` is left to neither.
    struct Versions
    {
        std::vector<TreeEdit> ours, theirs;
    };
    Versions MakeBranches(uint32_t seed, uint64_t spared)
    {
        std::mt19937 random(seed);
        // The last node is left alone: deleting the nodes at the end and
        // adding a look-alike after them reads, without ids, exactly as
        // moving the last of them, and no matching can tell which it was.
        // Each row of look-alikes goes to one side whole.
        std::vector<uint64_t> oursOwn, theirsOwn;
        std::unordered_set<uint64_t> inRows;
        for (const std::vector<uint64_t>& row : base.rows)
        {
            std::vector<uint64_t>& owner = random() % 2 ? oursOwn : theirsOwn;
            owner.insert(owner.end(), row.begin(), row.end());
            inRows.insert(row.begin(), row.end());
        }
        for (uint64_t id = 1; id < static_cast<uint64_t>(base.count); ++id)
            if (id != spared && !inRows.count(id))
                (random() % 2 ? oursOwn : theirsOwn).push_back(id);

        Branch ours(oursOwn, base.rows, seed * 2), theirs(theirsOwn, base.rows, seed * 2 + 1);
        Editor oursEditor, theirsEditor;
        for (Editor* editor : {&oursEditor, &theirsEditor})
            EXPECT_EQ(ParseBlendGraph(*editor, base.text).result, LoadResult::Loaded);
        theirsEditor.lastId = kTheirIds;
        ours.Make(oursEditor, 16);
        theirs.Make(theirsEditor, 16);
        EXPECT_GE(ours.edits.size(), 4u);
        EXPECT_GE(theirs.edits.size(), 4u);
        return {ours.edits, theirs.edits};
    }

    // What making `ours` then `theirs` in one editor gives, then `after`.
    std::string BothInTurn(const Versions& versions, const std::vector<TreeEdit>& after = {})
    {
        Editor editor;
        EXPECT_EQ(ParseBlendGraph(editor, base.text).result, LoadResult::Loaded);
        for (const TreeEdit& edit : versions.ours)
            edit(editor);
        EXPECT_LT(editor.lastId, kTheirIds);
        editor.lastId = kTheirIds;
        for (const TreeEdit& edit : versions.theirs)
            edit(editor);
        for (const TreeEdit& edit : after)
            edit(editor);
        return BlendGraphText(editor);
    }

    std::string Side(const std::vector<TreeEdit>& edits, int32_t firstId)
    {
        Editor editor;
        EXPECT_EQ(ParseBlendGraph(editor, base.text).result, LoadResult::Loaded);
        if (firstId)
            editor.lastId = firstId;
        for (const TreeEdit& edit : edits)
            edit(editor);
        return BlendGraphText(editor);
    }

    MergeOutcome Merge(const Versions& versions)
    {
        return MergeTrees(TreeOf(base.text), TreeOf(Side(versions.ours, 0)), TreeOf(Side(versions.theirs, kTheirIds)));
    }

    static std::vector<std::string> Texts(const MergeOutcome& outcome)
    {
        std::vector<std::string> texts;
        for (const MergeConflict& conflict : outcome.conflicts)
            texts.push_back(conflict.text);
        return texts;
    }

    void ExpectMerged(const MergeOutcome& outcome, const std::string& expected)
    {
        EXPECT_TRUE(TreeFileText(outcome.merged) == expected)
            << testing::PrintToString(DiffTrees(TreeOf(expected), outcome.merged));
    }
};

TEST_F(MergePropertyTest, DisjointRandomBranchesMergeIntoBothEditsMadeInTurn)
{
    for (uint32_t seed = 1; seed <= 200; ++seed)
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const Versions versions = MakeBranches(seed, 0);
        const MergeOutcome merged = Merge(versions);
        ASSERT_EQ(Texts(merged), std::vector<std::string>{});
        ExpectMerged(merged, BothInTurn(versions));
    }
}

TEST_F(MergePropertyTest, OneConflictAmongRandomEditsIsTheOneReportedAndEverythingElseMerges)
{
    // Nodes with a number of their own, that no look-alike shares.
    const Tree tree = TreeOf(base.text);
    std::vector<uint64_t> candidates;
    for (size_t i = 0; i + 1 < tree.nodes.size() && i < 60; ++i)
        for (const TreeValue& value : tree.nodes[i].values)
            if (value.spec->kind == PinKind::Float || value.spec->kind == PinKind::Int)
            {
                candidates.push_back(i + 1);
                break;
            }
    ASSERT_GT(candidates.size(), 10u);
    for (uint32_t seed = 1; seed <= 120; ++seed)
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const uint64_t spared = candidates[seed % candidates.size()];
        const TreeNode& node = tree.nodes[spared - 1];
        const TreeValue* number = nullptr;
        for (const TreeValue& value : node.values)
            if (!number && (value.spec->kind == PinKind::Float || value.spec->kind == PinKind::Int))
                number = &value;
        const std::string key(number->spec->id);
        auto setTo = [&](int n) {
            return number->spec->kind == PinKind::Float ? Set(spared, key, 1000.0f + float(n)) : Set(spared, key, int32_t(1000 + n));
        };

        Versions versions = MakeBranches(seed, spared);
        std::string expectedText;
        // Ours' side of the conflict is made last: theirs' edits still find
        // the links of a node that ours deletes.
        std::vector<TreeEdit> oursSide;
        switch (seed % 3)
        {
        case 0: // one value set two ways
            versions.ours.push_back(setTo(1));
            versions.theirs.push_back(setTo(2));
            oursSide.push_back(setTo(1));
            expectedText = "conflict: " + NodeText(node) + ": " + key + " is " +
                           LiteralText(number->spec->kind == PinKind::Float ? TreeLiteral(1001.0f) : TreeLiteral(1001)) +
                           " in ours, " +
                           LiteralText(number->spec->kind == PinKind::Float ? TreeLiteral(1002.0f) : TreeLiteral(1002)) +
                           " in theirs";
            break;
        case 1: // one node moved two ways
            versions.ours.push_back(Move(spared, ImVec2(-7777, 1)));
            versions.theirs.push_back(Move(spared, ImVec2(-7777, 2)));
            oursSide.push_back(Move(spared, ImVec2(-7777, 1)));
            expectedText = "conflict: " + NodeText(node) + ": moved to (-7777, 1) in ours, to (-7777, 2) in theirs";
            break;
        default: // deleted by ours, changed by theirs
            versions.ours.push_back(Delete(spared));
            versions.theirs.push_back(setTo(3));
            oursSide.push_back(Delete(spared));
            expectedText = "conflict: " + NodeText(node) + ": deleted in ours, changed in theirs";
            break;
        }
        const Versions clean{{versions.ours.begin(), versions.ours.end() - 1},
                             {versions.theirs.begin(), versions.theirs.end() - 1}};
        const MergeOutcome merged = Merge(versions);
        EXPECT_EQ(Texts(merged), std::vector<std::string>{expectedText});
        ExpectMerged(merged, BothInTurn(clean, oursSide));
    }
}

} // namespace
