// Merges that once went wrong, each cut down to a few nodes: nodes dragged
// onto the place of a look-alike, stacked copies, a deletion against an edit
// hidden by drags elsewhere. A clean merge must give what making both sides'
// edits in the editor gives; a conflict must be reported, and the merged
// tree must still hold every clean change of both sides.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "diff.h"
#include "graph_text.h"
#include "merge.h"
#include "tree_edits.h"

using namespace tree_edits;

namespace {

// 1 anim "a.anim" and 2 anim "b.anim", each feeding one of two blenders that
// are look-alikes 300 px apart, 3 at (400, 0) and 4 at (700, 0); 5 and 6 are
// copies of one "fixed_val" stacked at (100, 600), feeding the blenders; 7
// a lone "fixed_val"; 8 the actor, fed by 4.
const char* const kTwins =
    R"({"nodes":[{"id":1,"inputs":{"speedMod":[0,""]},"pos":[0.0,0.0],"type":"anim","values":{"file":"a.anim","syncId":0}},)"
    R"({"id":2,"inputs":{"speedMod":[0,""]},"pos":[0.0,300.0],"type":"anim","values":{"file":"b.anim","syncId":0}},)"
    R"({"id":3,"inputs":{"1":[1,"output"],"2":[0,""],"val":[5,"output"]},"pos":[400.0,0.0],"type":"blend_1d"},)"
    R"({"id":4,"inputs":{"1":[2,"output"],"2":[0,""],"val":[6,"output"]},"pos":[700.0,0.0],"type":"blend_1d"},)"
    R"({"id":5,"pos":[100.0,600.0],"type":"fixed_val","values":{"val":0.5}},)"
    R"({"id":6,"pos":[100.0,600.0],"type":"fixed_val","values":{"val":0.5}},)"
    R"({"id":7,"pos":[-300.0,0.0],"type":"fixed_val","values":{"val":1.5}},)"
    R"({"id":8,"inputs":{"input":[4,"output"]},"pos":[1200.0,0.0],"type":"actor"}],"version":1})";

class MergeCasesTest : public ::testing::Test, public TreeVersions
{
public:
    MergeOutcome Merge(const std::vector<TreeEdit>& ours, const std::vector<TreeEdit>& theirs)
    {
        return MergeTrees(TreeOf(kTwins), TreeOf(Edited(kTwins, ours)), TreeOf(Edited(kTwins, theirs)));
    }
    static std::vector<std::string> Texts(const MergeOutcome& outcome)
    {
        std::vector<std::string> texts;
        for (const MergeConflict& conflict : outcome.conflicts)
            texts.push_back(conflict.text);
        return texts;
    }
};

// Both blenders dragged right by their spacing: the first lands exactly where
// its look-alike stood.
const std::vector<TreeEdit> kDragBoth = {Move(3, ImVec2(700, 0)), Move(4, ImVec2(1000, 0))};

TEST_F(MergeCasesTest, CleanMergesGiveBothSidesEditsMadeInTurn)
{
    struct Case
    {
        const char* what;
        std::vector<TreeEdit> ours, theirs;
    };
    std::vector<TreeEdit> nearMove = kDragBoth;
    nearMove.push_back(Move(7, ImVec2(-247, 0)));
    const Case cases[] = {
        {"a link into the blender fed by 2, both blenders dragged onto each other's places", {Relink(1, 4, "2")},
         kDragBoth},
        {"the same, sides swapped", kDragBoth, {Relink(1, 4, "2")}},
        {"an unlink against the drag", {Unlink(4, "1")}, kDragBoth},
        {"one of two stacked copies deleted, the other edited", {Delete(5)}, {Set(6, "val", 2.0f)}},
        {"the other of the stacked copies deleted", {Set(5, "val", 2.0f)}, {Delete(6)}},
        {"a stacked copy dragged off, the other edited", {Move(6, ImVec2(100, 900))}, {Set(5, "val", 3.0f)}},
        {"a lone node moved 53 px beside the drag, edited on the other side", {Set(7, "val", 9.0f)}, nearMove},
        {"a blender dragged onto its look-alike's place, the look-alike relinked", {Move(3, ImVec2(700, 0))},
         {Relink(1, 4, "2")}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<TreeEdit> both = c.ours;
        both.insert(both.end(), c.theirs.begin(), c.theirs.end());
        const std::string expected = Edited(kTwins, both);
        const MergeOutcome outcome = Merge(c.ours, c.theirs);
        EXPECT_EQ(Texts(outcome), std::vector<std::string>{});
        EXPECT_TRUE(TreeFileText(outcome.merged) == expected)
            << testing::PrintToString(DiffTrees(TreeOf(expected), outcome.merged));
    }
}

TEST_F(MergeCasesTest, ADeletionAgainstAnEditIsAConflictWhateverElseMoved)
{
    std::vector<TreeEdit> theirs = kDragBoth;
    theirs.push_back(Set(7, "val", 3.0f));
    const MergeOutcome outcome = Merge({Delete(7)}, theirs);
    EXPECT_EQ(Texts(outcome), std::vector<std::string>{"conflict: fixed_val at (-300, 0): deleted in ours, changed in theirs"});
    // Ours' side of the conflict (the node deleted), theirs' drag all the same.
    EXPECT_TRUE(TreeFileText(outcome.merged) == Edited(kTwins, {Delete(7), kDragBoth[0], kDragBoth[1]}));
    ASSERT_EQ(outcome.removed.size(), 1u);
    EXPECT_EQ(ValuesText(outcome.removed[0]), " val=3");
}

} // namespace
