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

Tree WithFrames(std::vector<GraphFrame> frames)
{
    Tree tree;
    tree.frames = std::move(frames);
    return tree;
}

TEST(FramesToolsTest, TextHasALinePerFrameAfterTheLinks)
{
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
        EXPECT_EQ(DiffTrees(WithFrames(base), WithFrames(c.newer)), c.lines);
    }
}

TEST(FramesToolsTest, MergeKeepsEachSidesChangesAndOursAtConflicts)
{
    const GraphFrame legs = Frame("Legs", ImVec2(0, 600)), arms = Frame("Arms", ImVec2(0, 0));
    const std::vector<GraphFrame> base = {legs, arms};
    struct Case
    {
        const char* what;
        std::vector<GraphFrame> ours, theirs, merged;
        std::vector<std::string> conflicts;
    };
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
         {"conflict: frame \"Legs\": moved to (10, 600) in ours, (20, 600) in theirs"}},
        {"deleted here, resized there",
         {arms},
         {Frame("Legs", ImVec2(0, 600), ImVec2(900, 300)), arms},
         {arms},
         {"conflict: frame \"Legs\": deleted in ours, changed in theirs"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const MergeOutcome outcome = MergeTrees(WithFrames(base), WithFrames(c.ours), WithFrames(c.theirs));
        std::vector<std::string> conflicts;
        for (const MergeConflict& conflict : outcome.conflicts)
            conflicts.push_back(conflict.text);
        EXPECT_EQ(conflicts, c.conflicts);
        ASSERT_EQ(outcome.merged.frames.size(), c.merged.size());
        for (size_t i = 0; i < c.merged.size(); ++i)
            EXPECT_TRUE(SameFrame(outcome.merged.frames[i], c.merged[i])) << FrameLine(outcome.merged.frames[i]);
    }
}

} // namespace
