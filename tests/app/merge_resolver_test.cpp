// Each kind of conflict settled on the graph: "Use Ours" keeps the merged
// graph as it is, "Use Theirs" for every conflict gives theirs' graph (a
// node brought back goes last, as the editor adds it).
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "blend_file.h"
#include "editor.h"
#include "graph_text.h"
#include "merge_resolver.h"
#include "tree_edits.h"
#include "tree_versions_base.h"

using namespace tree_edits;

namespace {

class MergeResolverTest : public ::testing::Test, public TreeVersions
{
public:
    const std::string ours = Edited(kLookalikes, {Move(6, ImVec2(0, 0)), Set(4, "val", 2.0f), Relink(4, 2, "speedMod"),
                                                   Delete(3), Move(5, ImVec2(420, 300)), Set(1, "syncId", 4)});
    const std::string theirs = Edited(kLookalikes, {Move(6, ImVec2(9, 9)), Set(4, "val", 3.0f), Unlink(1, "speedMod"),
                                                     Set(3, "val", 1.0f), Relink(3, 2, "speedMod"), Delete(1)});
    std::string merged;
    Editor editor;
    std::shared_ptr<const MergeConflicts> conflicts;

    void SetUp() override
    {
        MergeOutcome outcome = MergeTrees(TreeOf(kLookalikes), TreeOf(ours), TreeOf(theirs));
        merged = TreeFileText(outcome.merged);
        const std::string text = TextWithConflicts(merged, outcome.merged.nodes.size(),
                                                   {std::move(outcome.conflicts), std::move(outcome.removed)});
        ASSERT_EQ(ParseBlendGraph(editor, text).result, LoadResult::Loaded);
        conflicts = ConflictsOfLoadedFile(editor, text);
        ASSERT_TRUE(conflicts);
        ASSERT_EQ(OpenConflicts(*conflicts), 5u);
    }
    // The lines of the graph's text, in no order.
    static std::vector<std::string> Lines(const Tree& tree)
    {
        std::vector<std::string> lines;
        for (size_t i = 0; i < tree.nodes.size(); ++i)
            lines.push_back(NodeLine(tree, i));
        std::sort(lines.begin(), lines.end());
        return lines;
    }
};

TEST_F(MergeResolverTest, OursKeepsTheMergedGraph)
{
    for (size_t k = 0; k < 5; ++k)
        conflicts = ChooseSide(editor, *conflicts, k, false);
    EXPECT_EQ(OpenConflicts(*conflicts), 0u);
    EXPECT_EQ(BlendGraphText(editor), merged);
    EXPECT_EQ(DocumentText(editor, conflicts.get()), merged) << "nothing left to record";
}

TEST_F(MergeResolverTest, TheirsForEveryConflictGivesTheirsGraph)
{
    // Deleted in theirs, deleted in ours, the input, the value, the place.
    std::vector<std::string> texts;
    for (const MergeConflict& conflict : conflicts->record.conflicts)
        texts.push_back(conflict.text);
    ASSERT_EQ(texts, (std::vector<std::string>{
                         "conflict: anim at (16, 256): deleted in theirs, changed in ours",
                         "conflict: fixed_val at (-200, 400): deleted in ours, changed in theirs",
                         "conflict: anim at (16, 556): input speedMod fed by fixed_val at (-200, 700) in ours, by "
                         "fixed_val at (-200, 400) in theirs",
                         "conflict: fixed_val at (-200, 700): val is 2 in ours, 3 in theirs",
                         "conflict: actor at (1056, 256): moved to (0, 0) in ours, to (9, 9) in theirs"}));
    // Theirs' link of the input comes from a node ours deleted: it must be back first.
    EXPECT_FALSE(CanUseTheirs(editor, *conflicts, 2));
    for (const size_t k : {1u, 2u, 0u, 3u, 4u})
    {
        ASSERT_TRUE(CanUseTheirs(editor, *conflicts, k)) << k;
        conflicts = ChooseSide(editor, *conflicts, k, true);
    }
    // Ours' clean change (the blender's move) stays; all else is theirs'.
    const std::string expected = Edited(theirs, {Move(4, ImVec2(420, 300))});
    EXPECT_EQ(Lines(TreeOfEditor(editor)), Lines(TreeOf(expected)));
    EXPECT_EQ(editor.nodes.back().type->id, "fixed_val") << "the node brought back goes last";
}

} // namespace
