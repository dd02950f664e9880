// Pan, zoom and the mapping between canvas and screen.
#include <cmath>

#include "canvas_fixture.h"

namespace {

// Checks each axis on its own against an absolute tolerance, so a caller with large coordinates
// has to pass a wider one, as the round trip test does.
void ExpectNear(ImVec2 actual, ImVec2 expected, float tolerance = 0.01f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

} // namespace

TEST_F(CanvasTest, ViewStartsAtZoomOneWithCanvasOriginAtTopLeft)
{
    Frames(1);
    EXPECT_EQ(With([] { return nodekit::GetCurrentZoom(); }), 1.0f);
    ExpectNear(Screen(ImVec2(0, 0)), ImVec2(0, 0));
    ExpectNear(Screen(ImVec2(300, 200)), ImVec2(300, 200));
}

// How many vertices of the grid's colour the last frame drew.
int GridVertices(ImU32 grid)
{
    // Matches the whole packed colour, alpha included, in every draw list of the frame, so
    // anything else drawn in exactly that colour would count as grid too.
    int count = 0;
    const ImDrawData* data = ImGui::GetDrawData();
    for (int l = 0; l < data->CmdListsCount; ++l)
        for (const ImDrawVert& vertex : data->CmdLists[l]->VtxBuffer)
            count += vertex.col == grid;
    return count;
}

// Framing a node at the canvas's edge put the view where adding one grid
// step to a canvas coordinate no longer changed it: the grid was drawn
// line upon line without end. It is the same grid there as anywhere.
TEST_F(CanvasTest, TheGridIsTheSameFarOutOnTheCanvas)
{
    Frames(1);
    const ImU32 grid = With([] { return nodekit::GetStyle().GridColor; });
    const int nearOrigin = GridVertices(grid);
    // Without this, a grid that is not drawn at all would pass below as zero against zero.
    ASSERT_GT(nearOrigin, 0);
    With([] {
        nodekit::SetView(ImVec2(nodekit::CanvasLimit, -nodekit::CanvasLimit), 1.0f);
        return 0;
    });
    Frames(1);
    // The division is between integers: 400 vertices near the origin allow a difference of 20,
    // while fewer than 20 would allow none.
    EXPECT_NEAR(GridVertices(grid), nearOrigin, nearOrigin / 20);
}

TEST_F(CanvasTest, RightDragPansByTheMouseMovement)
{
    Frames(1);
    ui.Drag(ImVec2(400, 400), ImVec2(460, 370), Body(), 1);
    // The hand moves by (60, -30) and the canvas goes with it, so the origin, the canvas point at
    // the top-left corner, moves the opposite way.
    ExpectNear(With([] { return nodekit::GetViewOrigin(); }), ImVec2(-60, 30));

    // At zoom 2 the same hand movement covers half the canvas distance.
    With([] {
        nodekit::SetView(ImVec2(0, 0), 2.0f);
        return 0;
    });
    Frames(1);
    ui.Drag(ImVec2(400, 400), ImVec2(460, 370), Body(), 1);
    // 60 / 2 = 30 and 30 / 2 = 15, again with the signs turned round.
    ExpectNear(With([] { return nodekit::GetViewOrigin(); }), ImVec2(-30, 15));
}

TEST_F(CanvasTest, RightClickWithoutMovementChangesNothing)
{
    AddNode(1, ImVec2(100, 100));
    Frames(2);
    ui.Click(Title(nodes[0]), Body());
    ASSERT_TRUE(Selected(10));
    // One right click lands away from the node and one on its title; neither may pan the view or
    // take away the selection made by the left click.
    ui.Click(ImVec2(700, 500), Body(), 1);
    ui.Click(Title(nodes[0]), Body(), 1);
    ExpectNear(With([] { return nodekit::GetViewOrigin(); }), ImVec2(0, 0));
    EXPECT_TRUE(Selected(10));
}

TEST_F(CanvasTest, WheelZoomKeepsTheCanvasPointUnderTheMouse)
{
    Frames(1);
    const ImVec2 mouse(640, 380);
    ui.MouseMove(mouse);
    Frames(1);
    const ImVec2 anchor = With([&] { return nodekit::ScreenToCanvas(mouse); });
    float zoom = 1.0f;
    // In twice, out by more than both together, then half a step in: the point must hold for
    // either direction and for fractional wheel values.
    for (float wheel : {1.0f, 1.0f, -3.0f, 0.5f})
    {
        ui.Wheel(wheel);
        Frames(1);
        const float next = With([] { return nodekit::GetCurrentZoom(); });
        // A wheel that did nothing would keep the anchor in place too, so each turn must really
        // change the zoom.
        EXPECT_NE(next, zoom);
        zoom = next;
        ExpectNear(With([&] { return nodekit::ScreenToCanvas(mouse); }), anchor, 0.01f);
    }
}

TEST_F(CanvasTest, ZoomStaysWithinItsLimits)
{
    Frames(1);
    ui.MouseMove(ImVec2(500, 500));
    for (int i = 0; i < 80; ++i)
    {
        ui.Wheel(1.0f);
        Frames(1);
    }
    EXPECT_FLOAT_EQ(With([] { return nodekit::GetCurrentZoom(); }), 4.0f);
    // From 1 up to 4 is a factor of 4, but from 4 down to 0.02 it is a factor of 200, hence the
    // longer loop.
    for (int i = 0; i < 120; ++i)
    {
        ui.Wheel(-1.0f);
        Frames(1);
    }
    EXPECT_FLOAT_EQ(With([] { return nodekit::GetCurrentZoom(); }), 0.02f);
}

TEST_F(CanvasTest, CanvasAndScreenRoundTrip)
{
    With([] {
        nodekit::SetView(ImVec2(-123.5f, 77.25f), 0.37f);
        return 0;
    });
    Frames(1);
    for (ImVec2 p : {ImVec2(0, 0), ImVec2(1234.5f, -987.25f), ImVec2(-50000, 40000)})
    {
        const ImVec2 screen = Screen(p);
        // Float error grows with the coordinate: x = -50000 allows 0.51, x = 0 only 0.01. The
        // tolerance comes from x alone and serves both axes.
        ExpectNear(With([&] { return nodekit::ScreenToCanvas(screen); }), p, std::fabs(p.x) * 1e-5f + 0.01f);
    }
    // The canvas origin of the view is the editor's top-left corner.
    ExpectNear(Screen(ImVec2(-123.5f, 77.25f)), ImVec2(0, 0));
    // 100 canvas units at zoom 0.37 are 37 pixels.
    ExpectNear(Screen(ImVec2(-123.5f + 100, 77.25f)), ImVec2(37, 0));
}

TEST_F(CanvasTest, MouseIsInCanvasCoordinatesBetweenBeginAndEnd)
{
    ImVec2 inside, suspended;
    gestures = [&] {
        inside = ImGui::GetMousePos();
        nodekit::Suspend();
        suspended = ImGui::GetMousePos();
        nodekit::Resume();
    };
    With([] {
        nodekit::SetView(ImVec2(100, 50), 2.0f);
        return 0;
    });
    ui.MouseMove(ImVec2(300, 200));
    Frames(2);
    // Screen to canvas is the origin plus pixels over zoom: 100 + 300 / 2 = 250 and 50 + 200 / 2 =
    // 150. While suspended, the mouse reads as plain screen pixels.
    ExpectNear(inside, ImVec2(250, 150));
    ExpectNear(suspended, ImVec2(300, 200));
    ExpectNear(ImGui::GetIO().MousePos, ImVec2(300, 200)); // restored after End
}

TEST_F(CanvasTest, FKeyFramesTheSelectionOrEverything)
{
    AddNode(1, ImVec2(0, 0));
    AddNode(2, ImVec2(3000, 2000));
    Frames(2);
    ui.MouseMove(ImVec2(800, 500));
    ui.Tap(ImGuiKey_F, Body());
    // Both nodes are in view.
    for (const TestNode& node : nodes)
    {
        const ImVec2 min = Screen(NodePos(node.id));
        EXPECT_GE(min.x, 0.0f);
        EXPECT_GE(min.y, 0.0f);
        EXPECT_LT(min.x, 1600.0f);
        EXPECT_LT(min.y, 1000.0f);
    }
    // Nodes 3000 by 2000 units apart cannot both show in 1600 by 1000 pixels at zoom 1, so framing
    // them has to zoom out.
    EXPECT_LT(With([] { return nodekit::GetCurrentZoom(); }), 1.0f);

    // With node 2 selected, F centres on it.
    With([] {
        nodekit::SelectNode(20);
        return 0;
    });
    ui.Tap(ImGuiKey_F, Body());
    const ImVec2 size = With([] { return nodekit::GetNodeSize(20); });
    // The node's middle, not its corner, has to land on the middle of the 1600 by 1000 display, to
    // within a pixel.
    ExpectNear(Screen(NodePos(20) + size * 0.5f), ImVec2(800, 500), 1.0f);
}

TEST_F(CanvasTest, FKeyIsTypedIntoAnActiveTextField)
{
    TestNode& node = AddNode(1, ImVec2(100, 100));
    Frames(2);
    ui.Click(Screen(node.textRect.GetCenter()), Body());
    ui.Type("f");
    // The tap is a key press without a character, so the text stays "f"; the unchanged zoom and
    // origin show that the shortcut did not fire.
    ui.Tap(ImGuiKey_F, Body());
    EXPECT_EQ(nodes[0].text, "f");
    EXPECT_EQ(With([] { return nodekit::GetCurrentZoom(); }), 1.0f);
    ExpectNear(With([] { return nodekit::GetViewOrigin(); }), ImVec2(0, 0));
}

TEST_F(CanvasTest, ResizeKeepsTheCentreOfTheView)
{
    With([] {
        nodekit::SetView(ImVec2(200, 100), 0.5f);
        return 0;
    });
    Frames(1);
    const ImVec2 centre = With([] { return nodekit::ScreenToCanvas(ImVec2(800, 500)); });
    ui.Io().DisplaySize = ImVec2(1000, 700);
    Frames(2);
    // The centre is canvas point (200 + 800 / 0.5, 100 + 500 / 0.5) = (1800, 1100). In the new
    // 1000 by 700 display it has to sit at (500, 350), so the origin must move while the zoom
    // stays.
    ExpectNear(With([] { return nodekit::ScreenToCanvas(ImVec2(500, 350)); }), centre);
    EXPECT_EQ(With([] { return nodekit::GetCurrentZoom(); }), 0.5f);
}
