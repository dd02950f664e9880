// Suspend/Resume: a popup opened from the canvas lives in screen space.
#include "canvas_fixture.h"

namespace {

// Opens a popup from inside the editor, between Suspend and Resume, and checks that it appears at
// the mouse and keeps its clicks from the canvas. A test sets open, the hook turns that into one
// OpenPopup call, and the hook reports back through popupShown, popupPos, itemRect and chosen. The
// view is shifted and at zoom 0.5, so a popup placed in canvas units would miss the mouse.
class PopupTest : public CanvasTest
{
protected:
    void SetUp() override
    {
        AddNode(1, ImVec2(100, 100));
        With([] {
            nodekit::SetView(ImVec2(-200, -100), 0.5f);
            return 0;
        });
        gestures = [this] {
            nodekit::Suspend();
            if (open)
            {
                ImGui::OpenPopup("Menu");
                // Cleared at once, or the popup would be opened again in the next frame.
                open = false;
            }
            popupShown = false;
            if (ImGui::BeginPopup("Menu"))
            {
                popupShown = true;
                popupPos = ImGui::GetWindowPos();
                ImGui::MenuItem("First");
                if (ImGui::MenuItem("Second"))
                    chosen = true;
                // Must directly follow "Second", as Dear ImGui reports the rectangle of the last
                // item.
                itemRect = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
                ImGui::EndPopup();
            }
            nodekit::Resume();
        };
        Frames(2);
    }

    bool open = false;
    bool popupShown = false;
    bool chosen = false;
    ImVec2 popupPos;
    ImRect itemRect;
};

} // namespace

TEST_F(PopupTest, OpensAtTheMouseOnScreenAndTakesClicks)
{
    ui.MouseMove(ImVec2(900, 600));
    open = true;
    Frames(2);
    ASSERT_TRUE(popupShown);
    // Dear ImGui puts a popup a pixel beside the point it opens at.
    EXPECT_NEAR(popupPos.x, 900.0f, 2.0f);
    EXPECT_NEAR(popupPos.y, 600.0f, 2.0f);
    ui.Click(itemRect.GetCenter(), Body());
    EXPECT_TRUE(chosen);
    Frames(1);
    EXPECT_FALSE(popupShown);
}

TEST_F(PopupTest, ClickOutsideClosesItWithoutTouchingTheCanvas)
{
    ui.MouseMove(ImVec2(900, 600));
    open = true;
    Frames(2);
    ASSERT_TRUE(popupShown);
    // The title lies outside the popup, so this click is spent on closing it.
    ui.Click(Title(nodes[0]), Body());
    Frames(1);
    EXPECT_FALSE(popupShown);
    EXPECT_FALSE(chosen);
    EXPECT_FALSE(Selected(10));
    EXPECT_EQ(NodePos(10), ImVec2(100, 100));
    // The canvas answers again afterwards.
    ui.Click(Title(nodes[0]), Body());
    EXPECT_TRUE(Selected(10));
}
