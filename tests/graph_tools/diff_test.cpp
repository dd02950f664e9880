// The semantic diff: versions made by real edits, each compared with the
// lines a reviewer should see, whatever the renumbering of the ids did.
#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "blend_tree.h"
#include "diff.h"
#include "graph_text.h"
#include "tree_edits.h"
#include "tree_versions_base.h"

using namespace tree_edits;

namespace {

struct DiffCase
{
    const char* what;
    std::vector<TreeEdit> edits;
    std::vector<std::string> lines;
};

class DiffTest : public ::testing::Test, public TreeVersions
{
public:
    std::vector<std::string> Diff(const std::string& older, const std::string& newer)
    {
        return DiffTrees(TreeOf(older), TreeOf(newer));
    }
    // The saved bytes of a made-up tree of `count` nodes.
    static std::string MadeUpTree(int count)
    {
        Editor editor;
        BuildBlendTree(editor, count);
        return BlendGraphText(editor);
    }
};

TEST_F(DiffTest, ShowsEachOneSidedEditAsItsOwnChanges)
{
    const DiffCase cases[] = {
        {"nothing", {}, {}},
        {"add",
         {Add("fixed_val", ImVec2(600, 600),
              [](Editor& editor, Node& node) {
                  node.inputs[0].value = 2.0f;
                  editor.CreateLink(node.outputs[0], InputOf(editor, 2, "speedMod"));
              })},
         {"added 7 fixed_val at (600, 600) val=2", "linked 7.output -> 2.speedMod"}},
        {"delete in the middle",
         {Delete(3)},
         {"removed 3 fixed_val at (-200, 400) val=0.5", "unlinked 3.output -> 5.val"}},
        {"move", {Move(2, ImVec2(56, 596))}, {"moved 2 anim (16, 556) -> (56, 596), by 56.6"}},
        {"value edit", {Set(4, "val", 2.0f)}, {"changed 4 fixed_val val: 0.5 -> 2"}},
        {"text edit", {Set(2, "file", std::string("run \"fast\"\n"))},
         {R"(changed 2 anim file: "walk.anim" -> "run \"fast\"\n")"}},
        {"rewire", {Relink(4, 5, "val")}, {"unlinked 3.output -> 5.val", "linked 4.output -> 5.val"}},
        {"unlink", {Unlink(6, "input")}, {"unlinked 5.output -> 6.input"}},
        {"paste of a block",
         {Paste({3, 5}, ImVec2(40, 40))},
         {"added 7 fixed_val at (-160, 440) val=0.5", "added 8 blend_1d at (440, 340)", "linked 7.output -> 8.val"}},
        // Neither place nor value is left to go by: the link to node 1 tells.
        {"moved and edited at once",
         {Move(4, ImVec2(0, 0)), Set(4, "val", 3.0f)},
         {"moved 4 fixed_val (-200, 700) -> (0, 0), by 728.0", "changed 4 fixed_val val: 0.5 -> 3"}},
        // The survivor lands nearer the deleted twin's place; its link to 5.2 says which it is.
        {"delete one of two twins and move the other toward it",
         {Delete(1), Move(2, ImVec2(16, 300))},
         {R"(removed 1 anim at (16, 256) file="walk.anim" syncId=0)", "moved 1 (was 2) anim (16, 556) -> (16, 300), by 256.0",
          "unlinked 4.output -> 1.speedMod", "unlinked 1.output -> 5.1"}},
        {"delete a node and add one of its type elsewhere: two changes, not a move",
         {Delete(3), Add("fixed_val", ImVec2(2000, 0), [](Editor&, Node& node) { node.inputs[0].value = 9.0f; })},
         {"removed 3 fixed_val at (-200, 400) val=0.5", "added 6 fixed_val at (2000, 0) val=9",
          "unlinked 3.output -> 5.val"}},
    };
    for (const DiffCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string edited = Edited(kLookalikes, c.edits);
        EXPECT_EQ(Diff(kLookalikes, edited), c.lines);
    }
}

// In a large tree of many lookalike nodes one change stays one change.
TEST_F(DiffTest, OneChangeInFiveHundredNodesIsOneChange)
{
    const std::string base = MadeUpTree(500);
    const Tree before = TreeOf(base);
    ASSERT_EQ(before.nodes.size(), 500u);

    // Node 3 with every link at it, and nothing about the 497 renumbered after it.
    std::vector<std::string> removed = {"removed 3 " + NodeText(before.nodes[2]) + ValuesText(before.nodes[2])};
    for (size_t t = 0; t < before.nodes.size(); ++t)
        for (size_t k = 0; k < before.nodes[t].inputs.size(); ++k)
            if (const int source = before.nodes[t].inputs[k].source; source >= 0 && (t == 2 || source == 2))
                removed.push_back("unlinked " + std::to_string(source + 1) + ".output -> " + std::to_string(t + 1) +
                                  '.' + std::string(before.nodes[t].inputs[k].spec->id));
    ASSERT_GT(removed.size(), 1u) << "node 3 should have links";
    EXPECT_EQ(Diff(base, Edited(base, {Delete(3)})), removed);

    EXPECT_EQ(Diff(base, Edited(base, {Move(250, ImVec2(-1000, -1000))})).size(), 1u);
    const std::vector<std::string> edited = Diff(base, Edited(base, {Set(33, "file", std::string("idle.anim"))}));
    ASSERT_EQ(edited.size(), 1u);
    EXPECT_EQ(edited[0], R"(changed 33 anim file: "" -> "idle.anim")");
}

TEST_F(DiffTest, TextHasOneLinePerNodeWithTheLinksIntoIt)
{
    EXPECT_EQ(TreeText(TreeOf(kLookalikes)),
              "anim at (16, 256) file=\"walk.anim\" syncId=0; speedMod <- fixed_val at (-200, 700)\n"
              "anim at (16, 556) file=\"walk.anim\" syncId=0\n"
              "fixed_val at (-200, 400) val=0.5\n"
              "fixed_val at (-200, 700) val=0.5\n"
              "blend_1d at (400, 300); 1 <- anim at (16, 256); 2 <- anim at (16, 556); val <- fixed_val at (-200, 400)\n"
              "actor at (1056, 256); input <- blend_1d at (400, 300)\n");
}

// How a line diff from `a` to `b` reads: the lines that went and the lines that came.
std::pair<size_t, size_t> ChangedLines(const std::string& a, const std::string& b)
{
    auto lines = [](const std::string& text) {
        std::multiset<std::string> set;
        for (size_t start = 0, end; start < text.size(); start = end + 1)
        {
            end = text.find('\n', start);
            set.insert(text.substr(start, end - start));
        }
        return set;
    };
    const std::multiset<std::string> x = lines(a), y = lines(b);
    std::vector<std::string> gone, come;
    std::set_difference(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(gone));
    std::set_difference(y.begin(), y.end(), x.begin(), x.end(), std::back_inserter(come));
    return {gone.size(), come.size()};
}

// A change shows in the lines of the nodes it touches, however large the tree:
// no line names a file id that a deletion would shift.
TEST_F(DiffTest, TextChangesOnlyTheLinesOfTheNodesAChangeTouches)
{
    const std::string base = MadeUpTree(309);
    const Tree tree = TreeOf(base);
    const std::string text = TreeText(tree);
    size_t fedBySecond = 0;
    for (const TreeNode& node : tree.nodes)
        for (const TreeInput& input : node.inputs)
            fedBySecond += input.source == 1;
    // Node 2's line goes, and each node it fed loses the link in its line:
    // the lines of the original that differ are those, whatever the ids after it.
    ASSERT_GT(fedBySecond, 0u);
    const auto deleted = ChangedLines(text, TreeText(TreeOf(Edited(base, {Delete(2)}))));
    EXPECT_EQ(deleted, std::make_pair(1 + fedBySecond, fedBySecond));
    EXPECT_LE(deleted.first, 4u);
    // A value edit changes the one line of its node; a move that line and the lines of the nodes it feeds.
    EXPECT_EQ(ChangedLines(text, TreeText(TreeOf(Edited(base, {Set(33, "file", std::string("idle.anim"))})))),
              std::make_pair(size_t(1), size_t(1)));
    EXPECT_EQ(ChangedLines(text, TreeText(TreeOf(Edited(base, {Move(2, ImVec2(-50, -50))})))),
              std::make_pair(1 + fedBySecond, 1 + fedBySecond));
}

} // namespace
