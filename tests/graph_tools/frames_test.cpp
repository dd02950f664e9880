// Frames in --text, --diff and --merge: versions of a tree's frames, the
// lines a reviewer sees, and what a merge keeps or calls a conflict.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "diff.h"
#include "frames.h"
#include "graph_text.h"
#include "merge.h"

namespace {

// Checks how frames are printed, diffed and merged, using trees built in memory that hold frames
// and no nodes. Small builders make the frames, WithFrames wraps them in a tree, and the result
// goes straight to TreeText, DiffTrees or MergeTrees. Printed lines are compared word for word, so
// a change in their wording or number format fails here. The diff and merge tests run tables of
// cases against one common base, each case listing the edited frames and the outcome expected.
GraphFrame Frame(const char* title, ImVec2 position, ImVec2 size = ImVec2(600, 300),
                 ImU32 color = IM_COL32(70, 120, 200, 255))
{
    GraphFrame frame;
    frame.title = title;
    frame.position = position;
    frame.size = size;
    frame.color = color;
    return frame;
}

const ImU32 kRed = IM_COL32(190, 70, 70, 255);

// The tree's nodes stay empty, so a line or conflict that comes out can only be about frames.
Tree WithFrames(std::vector<GraphFrame> frames)
{
    Tree tree;
    tree.frames = std::move(frames);
    return tree;
}

TEST(FramesToolsTest, TextHasALinePerFrameAfterTheLinks)
{
    // The second frame covers the formatting edge cases: quotes in a title are escaped while its
    // UTF-8 text passes through, and -20.5 keeps its fraction where whole numbers print none.
    // Colours print as hex without alpha: 190, 70, 70 gives #be4646.
    const Tree tree = WithFrames({Frame("Legs", ImVec2(0, 600)), Frame("腕 \"arms\"", ImVec2(-20.5f, 0), ImVec2(10, 20), kRed)});
    EXPECT_EQ(TreeText(tree), "frame \"Legs\" at (0, 600) size 600x300 colour #4678c8\n"
                              "frame \"腕 \\\"arms\\\"\" at (-20.5, 0) size 10x20 colour #be4646\n");
}

TEST(FramesToolsTest, DiffNamesEachChangeOfEachFrame)
{
    const std::vector<GraphFrame> base = {Frame("Legs", ImVec2(0, 600)), Frame("Arms", ImVec2(0, 0))};
    struct Case
    {
        const char* what;
        std::vector<GraphFrame> newer;
        std::vector<std::string> lines;
    };
    // A frame with a new title but the same place, size and colour counts as renamed. Head shares
    // only size and colour with Legs, so it reads as one frame removed and another added. Arms
    // slides from index 1 to 0 in that last case and gets no line, since order alone is no change.
    const Case cases[] = {
        {"nothing", base, {}},
        {"moved and resized", {Frame("Legs", ImVec2(40, 640), ImVec2(700, 320)), base[1]},
         {"moved frame \"Legs\" (0, 600) -> (40, 640)", "resized frame \"Legs\" 600x300 -> 700x320"}},
        {"renamed in place", {Frame("Lower body", ImVec2(0, 600)), base[1]}, {"renamed frame \"Legs\" -> \"Lower body\""}},
        {"recoloured", {base[0], Frame("Arms", ImVec2(0, 0), ImVec2(600, 300), kRed)},
         {"recoloured frame \"Arms\" #4678c8 -> #be4646"}},
        {"removed and added", {base[1], Frame("Head", ImVec2(0, -400))},
         {"removed frame \"Legs\" at (0, 600)", "added frame \"Head\" at (0, -400) size 600x300 colour #4678c8"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Whole vectors are compared, so an extra line or a different order fails too.
        EXPECT_EQ(DiffTrees(WithFrames(base), WithFrames(c.newer)), c.lines);
    }
}

// Each side's value of one part of a frame, the rest as a new frame has it.
GraphFrame Titled(const char* title)
{
    GraphFrame frame;
    frame.title = title;
    return frame;
}
// The expected side of a place conflict: title, size and colour stay as a default GraphFrame has
// them.
GraphFrame At(ImVec2 position)
{
    GraphFrame frame;
    frame.position = position;
    return frame;
}
GraphFrame Coloured(ImU32 color)
{
    GraphFrame frame;
    frame.color = color;
    return frame;
}

TEST(FramesToolsTest, MergeKeepsEachSidesChangesAndOursAtConflicts)
{
    using Part = MergeConflict::FramePart;
    const GraphFrame legs = Frame("Legs", ImVec2(0, 600)), arms = Frame("Arms", ImVec2(0, 0));
    const std::vector<GraphFrame> base = {legs, arms};
    const ImU32 kGreen = IM_COL32(75, 155, 90, 255);
    // A conflict: its text, the frame's place among the merged frames (-1:
    // not among them), what conflicts, and both sides of it.
    struct Conflict
    {
        std::string text;
        int frame;
        Part part;
        GraphFrame ours, theirs;
    };
    struct Case
    {
        const char* what;
        std::vector<GraphFrame> ours, theirs, merged;
        std::vector<Conflict> conflicts;
    };
    // Conflict texts use the base title, while the index counts merged frames: once Legs is gone,
    // Arms moves from 1 to 0 and is still called "Arms" though ours retitled it. Head, added alike
    // by both sides, appears once. When ours deleted the frame, the index is -1 and theirs is
    // carried whole; when theirs deleted it, ours stays in the merged tree and both sides are left
    // default.
    const Case cases[] = {
        {"rename here, move there",
         {Frame("Lower body", ImVec2(0, 600)), arms},
         {Frame("Legs", ImVec2(50, 650)), arms},
         {Frame("Lower body", ImVec2(50, 650)), arms},
         {}},
        {"one deletes, the other recolours another; both add the same",
         {arms, Frame("Head", ImVec2(0, -400))},
         {legs, Frame("Arms", ImVec2(0, 0), ImVec2(600, 300), kRed), Frame("Head", ImVec2(0, -400))},
         {Frame("Arms", ImVec2(0, 0), ImVec2(600, 300), kRed), Frame("Head", ImVec2(0, -400))},
         {}},
        {"both move one apart",
         {Frame("Legs", ImVec2(10, 600)), arms},
         {Frame("Legs", ImVec2(20, 600)), arms},
         {Frame("Legs", ImVec2(10, 600)), arms},
         {{"conflict: frame \"Legs\": moved to (10, 600) in ours, (20, 600) in theirs", 0, Part::Place,
           At(ImVec2(10, 600)), At(ImVec2(20, 600))}}},
        {"both retitle and recolour one, after one theirs deleted",
         {legs, Frame("Upper body", ImVec2(0, 0), ImVec2(600, 300), kRed)},
         {Frame("Top", ImVec2(0, 0), ImVec2(600, 300), kGreen)},
         {Frame("Upper body", ImVec2(0, 0), ImVec2(600, 300), kRed)},
         {{"conflict: frame \"Arms\": titled \"Upper body\" in ours, \"Top\" in theirs", 0, Part::Title,
           Titled("Upper body"), Titled("Top")},
          {"conflict: frame \"Arms\": colour #be4646 in ours, #4b9b5a in theirs", 0, Part::Color, Coloured(kRed),
           Coloured(kGreen)}}},
        {"deleted here, resized there",
         {arms},
         {Frame("Legs", ImVec2(0, 600), ImVec2(900, 300)), arms},
         {arms},
         {{"conflict: frame \"Legs\": deleted in ours, changed in theirs", -1, Part::Deleted, GraphFrame(),
           Frame("Legs", ImVec2(0, 600), ImVec2(900, 300))}}},
        {"resized here, deleted there",
         {legs, Frame("Arms", ImVec2(0, 0), ImVec2(900, 300))},
         {legs},
         {legs, Frame("Arms", ImVec2(0, 0), ImVec2(900, 300))},
         {{"conflict: frame \"Arms\": deleted in theirs, changed in ours", 1, Part::Deleted, GraphFrame(),
           GraphFrame()}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const MergeOutcome outcome = MergeTrees(WithFrames(base), WithFrames(c.ours), WithFrames(c.theirs));
        // Must be an ASSERT: the loop below indexes both lists by the same k, and a shorter
        // outcome would be read past its end.
        ASSERT_EQ(outcome.conflicts.size(), c.conflicts.size());
        for (size_t k = 0; k < c.conflicts.size(); ++k)
        {
            const MergeConflict& made = outcome.conflicts[k];
            const Conflict& expected = c.conflicts[k];
            EXPECT_EQ(made.kind, MergeConflict::Kind::Frame);
            EXPECT_EQ(made.text, expected.text);
            EXPECT_EQ(made.frame, expected.frame) << expected.text;
            EXPECT_EQ(made.part, expected.part) << expected.text;
            // Both deletion cases share Part::Deleted, so the index tells them apart: -1 means
            // ours deleted the frame, 1 in the last case means theirs did.
            EXPECT_EQ(made.deletedInOurs, expected.part == Part::Deleted && expected.frame < 0) << expected.text;
            EXPECT_TRUE(SameFrame(made.oursFrame, expected.ours)) << FrameLine(made.oursFrame);
            EXPECT_TRUE(SameFrame(made.theirsFrame, expected.theirs)) << FrameLine(made.theirsFrame);
        }
        // Guards the indexing below in the same way; frames are then compared by position, so the
        // merged order counts.
        ASSERT_EQ(outcome.merged.frames.size(), c.merged.size());
        for (size_t i = 0; i < c.merged.size(); ++i)
            EXPECT_TRUE(SameFrame(outcome.merged.frames[i], c.merged[i])) << FrameLine(outcome.merged.frames[i]);
    }
}

} // namespace
