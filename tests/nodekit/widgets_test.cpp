// Widgets inside nodes work at every zoom: click, type, step buttons, Tab.
#include "canvas_fixture.h"

namespace {

// The parameter is the zoom. Tests take widget rectangles in canvas units and pass them through
// Screen() before clicking, so the same code aims right at each zoom.
class WidgetZoomTest : public CanvasTest, public ::testing::WithParamInterface<float>
{
protected:
    void SetUp() override
    {
        AddNode(1, ImVec2(100, 100));
        With([&] {
            nodekit::SetView(ImVec2(40, 60), GetParam());
            return 0;
        });
        Frames(2);
    }
    TestNode& node() { return nodes[0]; }
};

} // namespace

TEST_P(WidgetZoomTest, TextFieldTakesClicksAndTyping)
{
    ui.Click(Screen(node().textRect.GetCenter()), Body());
    ui.Type("walk");
    Frames(1);
    EXPECT_EQ(node().text, "walk");
    // The node did not move and nothing got selected by the click.
    EXPECT_EQ(NodePos(10), ImVec2(100, 100));
    EXPECT_FALSE(Selected(10));
}

TEST_P(WidgetZoomTest, InputMethodWindowGoesToTheFieldOnScreen)
{
    ui.Click(Screen(node().textRect.GetCenter()), Body());
    Frames(1);
    const ImGuiPlatformImeData& ime = GImGui->PlatformImeData;
    ASSERT_TRUE(ime.WantVisible);
    const ImRect field(Screen(node().textRect.Min), Screen(node().textRect.Max));
    // The padding scales with the zoom like everything else in the node. The tolerance does so
    // too, plus one pixel: 2 at zoom 0.5, 5 at zoom 2.
    EXPECT_NEAR(ime.InputPos.x, field.Min.x + ImGui::GetStyle().FramePadding.x * GetParam(), 2.0f * GetParam() + 1.0f);
    EXPECT_NEAR(ime.InputLineHeight, ImGui::GetFontSize() * GetParam(), 0.01f);
}

TEST_P(WidgetZoomTest, StepButtonsOfANumberField)
{
    // InputFloat ends with its "-" and "+" buttons, each one frame high.
    const ImRect field = node().valueRect;
    const float button = field.GetHeight();
    const ImVec2 plus(field.Max.x - button * 0.5f, field.GetCenter().y);
    // The buttons are as wide as they are high, so the middle of "-" lies one and a half buttons
    // and one gap left of the field's right edge.
    const ImVec2 minus(field.Max.x - button * 1.5f - ImGui::GetStyle().ItemInnerSpacing.x, field.GetCenter().y);
    ui.Click(Screen(plus), Body());
    ui.Click(Screen(plus), Body());
    EXPECT_NEAR(node().value, 0.2f, 1e-6f);
    ui.Click(Screen(minus), Body());
    EXPECT_NEAR(node().value, 0.1f, 1e-6f);
}

TEST_P(WidgetZoomTest, TypingANumberAndTabbingToTheNextField)
{
    // Ten units from the left edge hits the number itself, clear of the step buttons at the right
    // end.
    ui.Click(Screen(node().valueRect.Min + ImVec2(10, node().valueRect.GetHeight() * 0.5f)), Body());
    // Ctrl+A selects the old number so that typing replaces it; Ctrl gets a frame of its own
    // before and after the tap.
    ui.KeyDown(ImGuiKey_LeftCtrl);
    Frames(1);
    ui.Tap(ImGuiKey_A, Body());
    ui.KeyUp(ImGuiKey_LeftCtrl);
    Frames(1);
    ui.Type("2.5");
    Frames(1);
    ui.Tap(ImGuiKey_Tab, Body());
    // This reaches the text field only if Tab moved the focus there, and the value checked below
    // shows that leaving the field kept the number.
    ui.Type("run");
    Frames(1);
    EXPECT_NEAR(node().value, 2.5f, 1e-6f);
    EXPECT_EQ(node().text, "run");
}

TEST_P(WidgetZoomTest, ClickOnTheNodeEndsTextEditing)
{
    ui.Click(Screen(node().textRect.GetCenter()), Body());
    ui.Type("a");
    Frames(1);
    EXPECT_NE(ImGui::GetActiveID(), 0u);
    ui.Click(Title(node()), Body());
    EXPECT_TRUE(Selected(10));
    // With the field no longer active, this letter must not reach the text.
    ui.Type("b");
    Frames(1);
    EXPECT_EQ(node().text, "a");
}

TEST_P(WidgetZoomTest, TypingGoesOnWhileTheNodeScrollsAway)
{
    ui.Click(Screen(node().textRect.GetCenter()), Body());
    ui.Type("a");
    Frames(1);
    With([] {
        // Far beyond the node at (100, 100) even at zoom 0.5. The field must stay active while out
        // of view, or the "b" would be lost.
        nodekit::SetView(ImVec2(20000, 20000), GetParam());
        return 0;
    });
    Frames(2);
    ui.Type("b");
    Frames(1);
    EXPECT_EQ(node().text, "ab");
}

INSTANTIATE_TEST_SUITE_P(Zooms, WidgetZoomTest, ::testing::Values(0.5f, 1.0f, 2.0f));
