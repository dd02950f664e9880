// The Problems list, opened from the status line and clicked through AppFrame.
#define IMGUI_DEFINE_MATH_OPERATORS
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "app_fixture.h"

namespace {

// Drives the Problems list as a user would: it finds text among the glyphs of the last frame,
// clicks there, and runs frames so that the click takes effect. Opening goes through the count in
// the status line, so each test must pass the exact count its graph yields. One test follows a row
// to its node and closes the list again; the other empties the graph and reads the problem that
// remains.
class ProblemsListTest : public AppFrameTest
{
public:
    // The screen point in the middle of the first glyph of `text` as the last frame drew it.
    ImVec2 TextAt(const char* text)
    {
        const std::vector<DrawnGlyph> glyphs = DrawnGlyphs();
        std::string drawn;
        // One character per glyph keeps offsets in `drawn` usable as indices into `glyphs`.
        for (const DrawnGlyph& glyph : glyphs)
            drawn += glyph.character;
        const size_t at = Find(drawn, text);
        EXPECT_NE(at, std::string::npos) << text << " is not drawn: " << drawn;
        // EXPECT_NE does not stop the function, so text that was not found must not index
        // `glyphs`; the point returned instead lies off screen.
        return at == std::string::npos ? ImVec2(-100, -100) : glyphs[at].position + ImVec2(3, 5);
    }

    // Dear ImGui keeps a window it has once made, so finding it by name is not enough: `Active`
    // tells whether it is still being drawn.
    bool ListOpen() { return ImGui::FindWindowByName("Problems") && ImGui::FindWindowByName("Problems")->Active; }

    void OpenList(const char* count)
    {
        // TextAt reads the last frame, so one is drawn first to show the current count.
        Frame();
        ui.Click(TextAt(count), body);
        Frames(2);
        ASSERT_TRUE(ListOpen());
    }
};

TEST_F(ProblemsListTest, TheCountOpensAListWhoseRowsSelectAndShowTheirNode)
{
    // A node that cannot be seen from where the view is: far below and to the right.
    const uint64_t far = Place("blend_1d", ImVec2(30000, 20000));
    Frames(2);
    // Taken before the click, to show that going to a node moves the view without zooming.
    const float zoom = Zoom();
    OpenList("7 problems");
    const std::string drawn = LoggedFrame();
    for (const char* row : {"Error", "Actor: its input \"Input Pose\" is not connected",
                            "Blend Space 1D: its input \"Pose 1\" is not connected",
                            "Full Animation: its \"File\" is empty: it names no file"})
        EXPECT_NE(Find(drawn, row), std::string::npos) << row << " is not listed: " << drawn;

    ui.Click(TextAt("Blend Space 1D: its input \"Pose 1\""), body);
    Frames(2);
    EXPECT_TRUE(OnCanvas([&] { return nodekit::IsNodeSelected(far) && nodekit::GetSelectedObjectCount() == 1; }));
    const ImVec2 centre = OnCanvas([] { return nodekit::GetViewCenter(); });
    const ImVec2 size = OnCanvas([&] { return nodekit::GetNodeSize(far); });
    // A node's position is its top left corner, so half its size is added: a node 200 wide would
    // be centred at x 30100.
    EXPECT_NEAR(centre.x, 30000 + size.x * 0.5f, 1.0f);
    EXPECT_NEAR(centre.y, 20000 + size.y * 0.5f, 1.0f);
    EXPECT_EQ(Zoom(), zoom);
    EXPECT_TRUE(ListOpen()) << "the list closed on a click";

    // The count closes it again.
    ui.Click(TextAt("7 problems"), body);
    Frames(2);
    EXPECT_FALSE(ListOpen());
}

TEST_F(ProblemsListTest, TheGraphsOwnProblemSaysWhatToAdd)
{
    OnCanvas([] {
        nodekit::SelectNode(editor->nodes[0].id);
        // `true` adds to the selection instead of replacing it, so one Delete removes both nodes.
        nodekit::SelectNode(editor->nodes[1].id, true);
        return 0;
    });
    ui.MouseMove(ImVec2(800, 700));
    Frame();
    ui.Tap(ImGuiKey_Delete, body);
    Frames(2);
    ASSERT_TRUE(editor->nodes.empty());
    // With no nodes left, only the graph's own problem is counted.
    OpenList("1 problem");
    const std::string drawn = LoggedFrame();
    EXPECT_NE(Find(drawn, "no \"actor\" node: a blend tree ends in one; add an \"Actor\" node"), std::string::npos)
        << drawn;
}

} // namespace
