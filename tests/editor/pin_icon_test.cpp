// Pin icons: a linked pin's icon is filled; an unlinked one is an outline on a
// dark inner fill; circles and squares carry a pointer, arrows do not.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "pin_icon.h"
#include "ui_fixture.h"

namespace {

constexpr ImU32 kColor = IM_COL32(147, 226, 74, 255);
constexpr ImU32 kInner = IM_COL32(32, 32, 32, 255);

// The vertices that DrawIconShape adds for a 24 x 24 icon at (100, 100).
std::vector<ImDrawVert> IconVertices(IconShape shape, bool filled, ImU32 inner = kInner)
{
    UiFixture ui;
    std::vector<ImDrawVert> vertices;
    ui.Frame([&] {
        ImGui::Begin("icons");
        ImDrawList* drawList = ImGui::GetWindowDrawList();
        const int before = drawList->VtxBuffer.Size;
        DrawIconShape(drawList, ImVec2(100, 100), ImVec2(124, 124), shape, filled, kColor, inner);
        vertices.assign(drawList->VtxBuffer.Data + before, drawList->VtxBuffer.Data + drawList->VtxBuffer.Size);
        ImGui::End();
    });
    return vertices;
}

bool HasColor(const std::vector<ImDrawVert>& vertices, ImU32 color)
{
    for (const ImDrawVert& v : vertices)
        if (v.col == color)
            return true;
    return false;
}

// The pointer's tip: ceil(cx + 0.32w + 0.13w) on the centre line (anti-aliasing
// pulls the opaque vertex in by a fraction of a pixel).
bool HasPointerTip(const std::vector<ImDrawVert>& vertices)
{
    const float tipX = std::ceil(112 + 0.32f * 24 + 0.13f * 24);
    for (const ImDrawVert& v : vertices)
        if (std::fabs(v.pos.x - tipX) < 1.0f && std::fabs(v.pos.y - 112) < 0.01f && v.col == kColor)
            return true;
    return false;
}

float MaxX(const std::vector<ImDrawVert>& vertices)
{
    float x = 0;
    for (const ImDrawVert& v : vertices)
        x = std::max(x, v.pos.x);
    return x;
}

TEST(PinIconTest, FilledAndOutlineShapes)
{
    for (IconShape shape : {IconShape::Arrow, IconShape::Circle, IconShape::Square})
    {
        const std::vector<ImDrawVert> filled = IconVertices(shape, true);
        const std::vector<ImDrawVert> outline = IconVertices(shape, false);
        const std::vector<ImDrawVert> bare = IconVertices(shape, false, IM_COL32(32, 32, 32, 0));
        const int s = static_cast<int>(shape);
        EXPECT_TRUE(HasColor(filled, kColor)) << s;
        EXPECT_FALSE(HasColor(filled, kInner)) << s;
        EXPECT_TRUE(HasColor(outline, kColor)) << s;
        EXPECT_TRUE(HasColor(outline, kInner)) << s;
        EXPECT_LT(bare.size(), outline.size()) << s << ": a transparent inner colour is not filled";
    }
}

TEST(PinIconTest, CirclesAndSquaresPointRightArrowsDoNot)
{
    EXPECT_TRUE(HasPointerTip(IconVertices(IconShape::Circle, true)));
    EXPECT_TRUE(HasPointerTip(IconVertices(IconShape::Square, false)));
    EXPECT_FALSE(HasPointerTip(IconVertices(IconShape::Arrow, true)));
    // The arrow stays inside its box: right = X + 0.85W with X = 103, W = 20.
    EXPECT_LE(MaxX(IconVertices(IconShape::Arrow, true)), 103 + 0.85f * 20 + 1.0f);
}

TEST(PinIconTest, CircleSizes)
{
    // Centre x = cx - trunc(24 / 16) * 0.5 = 111.5; a filled circle has radius 24 * 0.25 = 6.
    const std::vector<ImDrawVert> filled = IconVertices(IconShape::Circle, true);
    float left = 1e9f;
    for (const ImDrawVert& v : filled)
        if (v.col == kColor && std::fabs(v.pos.y - 112) < 0.01f)
            left = std::min(left, v.pos.x);
    EXPECT_NEAR(left, 111.5f - 6.0f, 0.75f); // anti-aliasing fringe aside
}

} // namespace
