// Frames through AppFrame: made around the selection, typed a title into,
// dragged by the title with the nodes inside, resized by an edge, deleted
// with their nodes kept, copied, found, framed by F, saved, read back and
// merged; each change one step.
#define IMGUI_DEFINE_MATH_OPERATORS
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "edit_fixture.h"
#include "edits.h"
#include "vcs_commands.h"

namespace {

// Two nodes side by side and one far below them.
const char* const kThree =
    R"({"nodes":[{"id":1,"pos":[100,100],"type":"fixed_val"},{"id":2,"pos":[600,100],"type":"base_pose"},)"
    R"({"id":3,"pos":[100,700],"type":"base_pose"}],"version":1})";

class FramesTest : public EditTest
{
public:
    void SetUp() override
    {
        EditTest::SetUp();
        ASSERT_EQ(ParseBlendGraph(*editor, kThree).result, LoadResult::Loaded);
        editor->history->Reset(*editor);
        Frames(4);
    }

    uint64_t Id(size_t place) { return editor->nodes[place].id; }
    ImVec2 Size(uint64_t id) { return OnCanvas([&] { return nodekit::GetNodeSize(id); }); }
    GraphFrame& OnlyFrame()
    {
        EXPECT_EQ(editor->frames.size(), 1u);
        return editor->frames.front();
    }
    // A point on the frame's title band, on screen.
    ImVec2 TitleOf(const GraphFrame& frame) { return ToScreen(frame.position + ImVec2(frame.size.x * 0.5f, 14)); }
    bool Holds(const GraphFrame& frame, uint64_t node)
    {
        const ImVec2 p = NodePosition(node), s = Size(node);
        return p.x >= frame.position.x && p.y >= frame.position.y && p.x + s.x <= frame.position.x + frame.size.x &&
               p.y + s.y <= frame.position.y + frame.size.y;
    }

    // Selects the first two nodes, adds a frame around them and types its title.
    void FrameTheFirstTwo(const char* title)
    {
        editor->SelectAfterDraw({Id(0), Id(1)}, {});
        Frames(2);
        ui.MouseMove(ImVec2(800, 600));
        Chord(ImGuiKey_G);
        Frames(2);
        ui.Type(title);
        Frame();
        Press(ImGuiKey_Enter);
    }
};

TEST_F(FramesTest, AFrameAroundTheSelectionTakesItsTitleAndMovesWithItsNodes)
{
    FrameTheFirstTwo("Legs");
    GraphFrame& frame = OnlyFrame();
    EXPECT_EQ(frame.title, "Legs");
    EXPECT_TRUE(Holds(frame, Id(0)));
    EXPECT_TRUE(Holds(frame, Id(1)));
    EXPECT_FALSE(Holds(frame, Id(2)));
    EXPECT_EQ(editor->SelectedFrames(), std::vector<uint64_t>{frame.id});
    EXPECT_EQ(Steps().UndoName(), "Rename Frame");
    // Drawn beneath the nodes: its title before any node's.
    const std::string drawn = LoggedFrame();
    ASSERT_NE(Find(drawn, "Legs"), std::string::npos) << drawn;
    EXPECT_LT(Find(drawn, "Legs"), Find(drawn, "Fixed Value"));

    // Dragged by its title: the nodes inside go with it, the one outside stays.
    const ImVec2 start = frame.position, first = NodePosition(Id(0)), second = NodePosition(Id(1)), third = NodePosition(Id(2));
    const float zoom = Zoom();
    ui.Drag(TitleOf(frame), TitleOf(frame) + ImVec2(120, 60) * zoom, body);
    const ImVec2 moved = OnlyFrame().position - start;
    EXPECT_NEAR(moved.x, 120, 1);
    EXPECT_NEAR(moved.y, 60, 1);
    EXPECT_EQ(NodePosition(Id(0)) - first, moved);
    EXPECT_EQ(NodePosition(Id(1)) - second, moved);
    EXPECT_EQ(NodePosition(Id(2)), third);
    EXPECT_EQ(Steps().UndoName(), "Move Frame");

    // Its right edge resizes it, nothing else.
    const GraphFrame before = OnlyFrame();
    const ImVec2 edge = ToScreen(before.position + ImVec2(before.size.x, before.size.y * 0.5f));
    ui.Drag(edge, edge + ImVec2(80, 0) * zoom, body);
    EXPECT_NEAR(OnlyFrame().size.x, before.size.x + 80, 1);
    EXPECT_EQ(OnlyFrame().size.y, before.size.y);
    EXPECT_EQ(OnlyFrame().position, before.position);
    EXPECT_EQ(Steps().UndoName(), "Resize Frame");

    // Each was one step: back to where the frame and its nodes began.
    Chord(ImGuiKey_Z);
    Chord(ImGuiKey_Z);
    EXPECT_EQ(OnlyFrame().position, start);
    EXPECT_EQ(NodePosition(Id(0)), first);
    EXPECT_EQ(NodePosition(Id(1)), second);
    Chord(ImGuiKey_Z);
    Chord(ImGuiKey_Z);
    EXPECT_TRUE(editor->frames.empty());
}

TEST_F(FramesTest, RenamedByADoubleClickDeletedWithItsNodesKept)
{
    FrameTheFirstTwo("Legs");
    const ImVec2 title = TitleOf(OnlyFrame());
    auto retitle = [&](const char* text, ImGuiKey end) {
        ui.Click(title, body);
        ui.Click(title, body);
        Frame();
        ui.Type(text);
        Press(end);
    };
    retitle("Lower body", ImGuiKey_Enter);
    EXPECT_EQ(OnlyFrame().title, "Lower body");
    retitle("Oops", ImGuiKey_Escape); // puts the old title back
    EXPECT_EQ(OnlyFrame().title, "Lower body");

    // A right-click on the title opens its menu, not the Add Node palette.
    ui.Click(title, body, 1);
    Frames(2);
    EXPECT_FALSE(editor->paletteOpen);
    const std::optional<DrawnGlyph> red = Drawn("Red", true);
    ASSERT_TRUE(red) << DrawnText();
    ui.MouseMove(Inside(red->position));
    Frames(2);
    ui.Click(Inside(red->position), body);
    EXPECT_EQ(OnlyFrame().color, IM_COL32(190, 70, 70, 255));
    EXPECT_EQ(Steps().UndoName(), "Change Frame Colour");

    ui.Click(title, body);
    ui.MouseMove(ImVec2(900, 600));
    Press(ImGuiKey_Delete);
    EXPECT_TRUE(editor->frames.empty());
    EXPECT_EQ(editor->nodes.size(), 3u);
    EXPECT_EQ(Steps().UndoName(), "Delete 1 Frame");
    Chord(ImGuiKey_Z);
    EXPECT_EQ(OnlyFrame().title, "Lower body");
}

TEST_F(FramesTest, CopiedPastedFoundAndFramedByF)
{
    FrameTheFirstTwo("Legs");
    ui.Click(TitleOf(OnlyFrame()), body);
    Chord(ImGuiKey_C);
    ui.MouseMove(ImVec2(300, 650));
    Frame();
    Chord(ImGuiKey_V);
    ASSERT_EQ(editor->frames.size(), 2u);
    EXPECT_EQ(editor->frames[1].title, "Legs");
    EXPECT_EQ(editor->frames[1].size, editor->frames[0].size);
    EXPECT_EQ(editor->SelectedFrames(), std::vector<uint64_t>{editor->frames[1].id});
    EXPECT_EQ(Steps().UndoName(), "Paste 1 Frame");

    // Far away, a frame is content: F with nothing selected brings it in view.
    editor->frames[1].position = ImVec2(20000, 15000);
    editor->SelectFrames({});
    editor->SelectAfterDraw({}, {});
    Frames(2);
    ui.MouseMove(ImVec2(800, 500));
    Press(ImGuiKey_F);
    Frames(2);
    const ImVec2 far = ToScreen(ImVec2(20000, 15000) + editor->frames[1].size);
    EXPECT_LT(far.x, ui.Io().DisplaySize.x);
    EXPECT_LT(far.y, ui.Io().DisplaySize.y);

    // Found by its title: selected and framed.
    editor->frames[1].title = "Arms";
    Chord(ImGuiKey_F);
    ui.Type("arms");
    Frame();
    Press(ImGuiKey_Enter);
    Frames(2);
    EXPECT_EQ(editor->SelectedFrames(), std::vector<uint64_t>{editor->frames[1].id});
    const ImVec2 centre = ToScreen(editor->frames[1].position + editor->frames[1].size * 0.5f);
    EXPECT_NEAR(centre.x, ui.Io().DisplaySize.x * 0.5f, 40);
}

TEST_F(FramesTest, SavedReadBackAndMerged)
{
    FrameTheFirstTwo("Legs");
    const std::string base = Bytes();
    ASSERT_NE(base.find("\"frames\":[{"), std::string::npos);

    // Ours renames the frame; theirs, from the same base, moves it.
    OnlyFrame().title = "Lower body";
    editor->TouchFrames();
    const std::string ours = Bytes();
    OnlyFrame().title = "Legs";
    OnlyFrame().position = OnlyFrame().position + ImVec2(0, 400);
    const std::string theirs = Bytes();
    const ImVec2 movedTo = OnlyFrame().position;
    const auto basePath = Write("base.bt", base), oursPath = Write("ours.bt", ours), theirsPath = Write("theirs.bt", theirs);
    std::ostringstream out, err;
    ASSERT_EQ(MergeFiles(basePath.u8string(), oursPath.u8string(), theirsPath.u8string(), "", out, err), 0) << out.str() << err.str();

    // Opened as the editor opens it: the frame with both changes.
    ASSERT_EQ(ReadBlendGraph(*editor, oursPath).result, LoadResult::Loaded);
    const GraphFrame& merged = OnlyFrame();
    EXPECT_EQ(merged.title, "Lower body");
    EXPECT_EQ(merged.position, movedTo);
    EXPECT_EQ(editor->nodes.size(), 3u);
}

} // namespace
