// Each kind of conflict settled on the graph: "Use Ours" keeps the merged
// graph as it is, "Use Theirs" for every conflict gives theirs' graph (a
// node brought back goes last, as the editor adds it).
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "blend_file.h"
#include "editor.h"
#include "frames.h"
#include "graph_text.h"
#include "merge_resolver.h"
#include "tree_edits.h"
#include "tree_versions_base.h"

using namespace tree_edits;

namespace {

// Shared by both suites below. It holds one editor and the record of conflicts that goes with its
// graph. The record is immutable: settling a conflict edits the editor and yields a new record, so
// a test must assign what ChooseSide returns before it settles the next one.
class ResolverTest : public ::testing::Test, public TreeVersions
{
public:
    // The merged graph's text without any conflicts in it. Choosing ours throughout must lead back
    // to exactly this text.
    std::string merged;
    Editor editor;
    std::shared_ptr<const MergeConflicts> conflicts;

    // The merge of the two sides opened in the editor, with its conflicts.
    void Open(const std::string& base, const std::string& ours, const std::string& theirs)
    {
        MergeOutcome outcome = MergeTrees(TreeOf(base), TreeOf(ours), TreeOf(theirs));
        merged = TreeFileText(outcome.merged);
        // The conflicts are put into the file's text and read back from it by Reopen, so every
        // test also covers writing and reading the record.
        const std::string text = TextWithConflicts(merged, outcome.merged.nodes.size(),
                                                   {std::move(outcome.conflicts), std::move(outcome.removed)});
        Reopen(text);
    }
    void Reopen(const std::string& text)
    {
        ASSERT_EQ(ParseBlendGraph(editor, text).result, LoadResult::Loaded);
        // Needs the graph already parsed into the editor, as the record is matched to what was
        // loaded.
        conflicts = ConflictsOfLoadedFile(editor, text);
        ASSERT_TRUE(conflicts) << text;
    }
};

class MergeResolverTest : public ResolverTest
{
public:
    // Read together with theirs, number by number: 1 is changed here and deleted there, 3 the
    // other way round, the speedMod of 2 is fed by 4 here and by 3 there, the val of 4 is 2 or 3,
    // and 6 goes to two places. That makes the five conflicts. Only ours moves 5, so that change
    // merges without one.
    const std::string ours = Edited(kLookalikes, {Move(6, ImVec2(0, 0)), Set(4, "val", 2.0f), Relink(4, 2, "speedMod"),
                                                   Delete(3), Move(5, ImVec2(420, 300)), Set(1, "syncId", 4)});
    const std::string theirs = Edited(kLookalikes, {Move(6, ImVec2(9, 9)), Set(4, "val", 3.0f), Unlink(1, "speedMod"),
                                                     Set(3, "val", 1.0f), Relink(3, 2, "speedMod"), Delete(1)});

    void SetUp() override
    {
        Open(kLookalikes, ours, theirs);
        ASSERT_EQ(OpenConflicts(*conflicts), 5u);
    }
    // The lines of the graph's text, in no order.
    static std::vector<std::string> Lines(const Tree& tree)
    {
        // Sorted because a node brought back goes last in the editor, while theirs' own text has
        // it at its old place. Without the sort the two would differ in order alone.
        std::vector<std::string> lines;
        for (size_t i = 0; i < tree.nodes.size(); ++i)
            lines.push_back(NodeLine(tree, i));
        std::sort(lines.begin(), lines.end());
        return lines;
    }
};

TEST_F(MergeResolverTest, OursKeepsTheMergedGraph)
{
    // A settled conflict keeps its place in the record, so k counts through the same five from
    // start to end.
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
    // The actor is named by where it stood before either side moved it, (1056, 256), not by the
    // (0, 0) it has in the merged graph.
    ASSERT_EQ(texts, (std::vector<std::string>{
                         "conflict: anim at (16, 256): deleted in theirs, changed in ours",
                         "conflict: fixed_val at (-200, 400): deleted in ours, changed in theirs",
                         "conflict: anim at (16, 556): input speedMod fed by fixed_val at (-200, 700) in ours, by "
                         "fixed_val at (-200, 400) in theirs",
                         "conflict: fixed_val at (-200, 700): val is 2 in ours, 3 in theirs",
                         "conflict: actor at (1056, 256): moved to (0, 0) in ours, to (9, 9) in theirs"}));
    // Theirs' link of the input comes from a node ours deleted: it must be back first.
    EXPECT_FALSE(CanUseTheirs(editor, *conflicts, 2));
    // Conflict 1 brings back the fixed_val at (-200, 400), and only then can conflict 2 link from
    // it. The other three may come at any point after that.
    for (const size_t k : {1u, 2u, 0u, 3u, 4u})
    {
        ASSERT_TRUE(CanUseTheirs(editor, *conflicts, k)) << k;
        conflicts = ChooseSide(editor, *conflicts, k, true);
    }
    // Ours' clean change (the blender's move) stays; all else is theirs'.
    const std::string expected = Edited(theirs, {Move(4, ImVec2(420, 300))});
    // The blender is 5 in ours' edits but 4 in the expected ones: theirs has lost node 1, so the
    // later nodes count one lower.
    EXPECT_EQ(Lines(TreeOfEditor(editor)), Lines(TreeOf(expected)));
    // Lines ignores order, so the place of the returned node is checked here by itself.
    EXPECT_EQ(editor.nodes.back().type->id, "fixed_val") << "the node brought back goes last";
}

// Frames: Legs retitled and recoloured by both, Arms deleted by ours and
// recoloured by theirs, Head deleted by theirs and resized by ours, Body
// moved by both.
class FrameResolverTest : public ResolverTest
{
public:
    static TreeEdit Recolour(const char* title, ImU32 color)
    {
        return EditFrame(title, [=](GraphFrame& f) { f.color = color; });
    }
    static TreeEdit Retitle(const char* title, const char* to)
    {
        return EditFrame(title, [=](GraphFrame& f) { f.title = to; });
    }
    static TreeEdit MoveBody(ImVec2 to)
    {
        return EditFrame("Body", [=](GraphFrame& f) { f.position = to; });
    }
    // Members are initialised in the order they are declared, so the colours and base must stay
    // above ours and theirs, which read them. The conflict texts show the colours in hex: 190, 70,
    // 70 is #be4646 and 75, 155, 90 is #4b9b5a.
    const ImU32 red = IM_COL32(190, 70, 70, 255), green = IM_COL32(75, 155, 90, 255);
    const std::string base = Edited(kLookalikes, {AddFrame("Legs", ImVec2(0, 600), ImVec2(600, 300)),
                                                  AddFrame("Arms", ImVec2(0, 0), ImVec2(500, 200)),
                                                  AddFrame("Head", ImVec2(0, -400), ImVec2(400, 200)),
                                                  AddFrame("Body", ImVec2(700, 0), ImVec2(400, 900))});
    // Legs is recoloured before it is retitled, as both edits look it up by its old title.
    const std::string ours =
        Edited(base, {Recolour("Legs", green), Retitle("Legs", "Beine"), DeleteFrame("Arms"),
                      EditFrame("Head", [](GraphFrame& f) { f.size = ImVec2(450, 200); }), MoveBody(ImVec2(710, 0))});
    const std::string theirs = Edited(base, {Recolour("Legs", red), Retitle("Legs", "Ноги"), Recolour("Arms", red),
                                             DeleteFrame("Head"), MoveBody(ImVec2(690, 10))});

    void SetUp() override
    {
        Open(base, ours, theirs);
        // The tests pick conflicts by their places in this list: 0 Arms, 1 and 2 the title and
        // colour of Legs, 3 Head, 4 Body. Title and colour are separate conflicts and can be
        // settled for different sides.
        EXPECT_EQ(Texts(), (std::vector<std::string>{
                               "conflict: frame \"Arms\": deleted in ours, changed in theirs",
                               "conflict: frame \"Legs\": titled \"Beine\" in ours, \"Ноги\" in theirs",
                               "conflict: frame \"Legs\": colour #4b9b5a in ours, #be4646 in theirs",
                               "conflict: frame \"Head\": deleted in theirs, changed in ours",
                               "conflict: frame \"Body\": moved to (710, 0) in ours, (690, 10) in theirs"}));
    }
    std::vector<std::string> Texts()
    {
        std::vector<std::string> texts;
        for (const MergeConflict& conflict : conflicts->record.conflicts)
            texts.push_back(conflict.text);
        return texts;
    }
    // Keeps the frames in their order, unlike Lines, so a frame at the wrong place fails the
    // comparison.
    std::string Frames() { return FramesText(editor.frames); }
};

TEST_F(FrameResolverTest, EitherSideForEveryConflictGivesThatSidesFrames)
{
    for (size_t k = 0; k < 5; ++k)
        conflicts = ChooseSide(editor, *conflicts, k, false);
    EXPECT_EQ(BlendGraphText(editor), merged);
    EXPECT_EQ(DocumentText(editor, conflicts.get()), merged) << "nothing left to record";

    // The loop above settled everything, so the other side needs a fresh merge.
    Open(base, ours, theirs);
    for (size_t k = 0; k < 5; ++k)
        conflicts = ChooseSide(editor, *conflicts, k, true);
    EXPECT_EQ(OpenConflicts(*conflicts), 0u);
    // Arms, brought back, goes last.
    EXPECT_EQ(Frames(), FramesText(TreeOf(Edited(theirs, {DeleteFrame("Arms"), AddFrame("Arms", ImVec2(0, 0),
                                                                                        ImVec2(500, 200), red)}))
                                       .frames));
}

TEST_F(FrameResolverTest, ASaveNamesTheFramesLeftByTheirPlacesThen)
{
    // Legs' title is settled, then Legs deleted by hand: its colour conflict
    // goes with it, and Head and Body come a place earlier in the save.
    conflicts = ChooseSide(editor, *conflicts, 1, true);
    // Found by theirs' title, which the choice above has just given it. The frame is erased
    // straight from the editor, without telling the record. Of the merged frames Legs, Head and
    // Body, Head goes from place 1 to 0 and Body from 2 to 1.
    editor.EraseFrames({FrameTitled(editor, "Ноги").id});
    Reopen(DocumentText(editor, conflicts.get()));
    // Three of the five are left: the title was settled and the colour went with its frame. The
    // places in the record start again from 0 after the reload.
    ASSERT_EQ(Texts(), (std::vector<std::string>{
                           "conflict: frame \"Arms\": deleted in ours, changed in theirs",
                           "conflict: frame \"Head\": deleted in theirs, changed in ours",
                           "conflict: frame \"Body\": moved to (710, 0) in ours, (690, 10) in theirs"}));
    EXPECT_EQ(ItemIdOf(editor, *conflicts, 0), 0u) << "Arms is not in the graph";
    EXPECT_EQ(ItemIdOf(editor, *conflicts, 1), FrameTitled(editor, "Head").id);
    EXPECT_EQ(ItemIdOf(editor, *conflicts, 2), FrameTitled(editor, "Body").id);
    // Taken backwards, to show that these three do not depend on each other's order.
    for (const size_t k : {2u, 1u, 0u})
        conflicts = ChooseSide(editor, *conflicts, k, true);
    // Body has moved to theirs' place, Head is gone as in theirs, and Arms is back at the end in
    // theirs' red. Legs, deleted by hand, does not return.
    EXPECT_EQ(Frames(), "frame \"Body\" at (690, 10) size 400x900 colour #4678c8\n"
                        "frame \"Arms\" at (0, 0) size 500x200 colour #be4646\n");
}

} // namespace
