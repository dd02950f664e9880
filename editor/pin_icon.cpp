/*
 * Draws pin icons as vector shapes measured from the rectangle they fill. PinIcon turns the cursor
 * position and a size into that rectangle, and DrawIconShape either fills or strokes the path from
 * ArrowPath, or draws a circle or square with a small pointer beside it. Outline shapes get their
 * inner fill first, so that the stroke lies on top.
 */
#include "pin_icon.h"

#include <cmath>

namespace {

ImVec2 Lerp(const ImVec2& a, const ImVec2& b, float t) { return ImVec2(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t); }

// A flag with a pointed right side, its corners on the left slightly rounded.
void ArrowPath(ImDrawList* drawList, const ImVec2& min, float w, float h, float u)
{
    // For a 24 by 24 icon at the origin, u is 1 and the flag runs from x 6 to 20 and y 4 to 20,
    // with its slopes starting at x 13.
    const float x = min.x + 3 * u, y = min.y + 2 * u;
    const float width = w - 4 * u, height = h - 4 * u;
    const float left = x + 0.15f * width, right = x + 0.85f * width;
    const float top = y + 0.1f * height, bottom = y + 0.9f * height;
    const float middle = (top + bottom) * 0.5f;
    const float tip = x + 0.5f * width;
    const float r = 0.1f * u;
    const ImVec2 point(right, middle);

    drawList->PathLineTo(ImVec2(left, top + r));
    // Both control points sit on the corner itself, which gives a small rounded turn of radius r.
    drawList->PathBezierCubicCurveTo(ImVec2(left, top), ImVec2(left, top), ImVec2(left + r, top));
    drawList->PathLineTo(ImVec2(tip, top));
    // The straight edge stops 70% of the way to the point, and the curve after it rounds the tip.
    drawList->PathLineTo(Lerp(ImVec2(tip, top), point, 0.7f));
    drawList->PathBezierCubicCurveTo(point, point, Lerp(ImVec2(tip, bottom), point, 0.7f));
    drawList->PathLineTo(ImVec2(tip, bottom));
    drawList->PathLineTo(ImVec2(left + r, bottom));
    drawList->PathBezierCubicCurveTo(ImVec2(left, bottom), ImVec2(left, bottom), ImVec2(left, bottom - r));
}

bool IsVisibleColor(ImU32 color) { return (color & IM_COL32_A_MASK) != 0; }

} // namespace

void DrawIconShape(ImDrawList* drawList, const ImVec2& min, const ImVec2& max, IconShape shape, bool filled,
                   ImU32 color, ImU32 innerColor)
{
    const float w = max.x - min.x, h = max.y - min.y;
    const float cx = (min.x + max.x) * 0.5f, cy = (min.y + max.y) * 0.5f;
    const float u = w / 24.0f;
    const float outline = 2 * u;

    if (shape == IconShape::Arrow)
    {
        if (filled)
        {
            ArrowPath(drawList, min, w, h, u);
            drawList->PathFillConvex(color);
            return;
        }
        if (IsVisibleColor(innerColor))
        {
            ArrowPath(drawList, min, w, h, u);
            drawList->PathFillConvex(innerColor);
        }
        // Filling consumes the draw list's path, so the outline needs it built again.
        ArrowPath(drawList, min, w, h, u);
        drawList->PathStroke(color, ImDrawFlags_Closed, outline);
        return;
    }

    // Shifted left to leave room for the pointer: at width 24, trunc(1.5) * 0.5 moves it by half a
    // pixel.
    const ImVec2 centre(cx - std::trunc(w / 16) * 0.5f, cy);
    // A stroke reaches past its path on both sides, so the outline is drawn half a pixel smaller.
    const float half = filled ? w * 0.25f : w * 0.25f - 0.5f;
    if (shape == IconShape::Circle)
    {
        const int segments = 12 + static_cast<int>(std::trunc(2 * u));
        if (filled)
            drawList->AddCircleFilled(centre, half, color, segments);
        else
        {
            if (IsVisibleColor(innerColor))
                drawList->AddCircleFilled(centre, half, innerColor, segments);
            drawList->AddCircle(centre, half, color, segments, outline);
        }
    }
    else
    {
        const ImVec2 a(centre.x - half, centre.y - half), b(centre.x + half, centre.y + half);
        if (filled)
            drawList->AddRectFilled(a, b, color);
        else
        {
            if (IsVisibleColor(innerColor))
                drawList->AddRectFilled(a, b, innerColor);
            drawList->AddRect(a, b, color, 0.0f, 0, outline);
        }
    }

    // The pointer on the right says which way the pin flows.
    const float tx = cx + 0.32f * w;
    // At width 24 from x 0, the base is at 19.68 and the tip at ceil(22.8) = 23.
    drawList->AddTriangleFilled(ImVec2(std::ceil(tx + 0.13f * w), cy), ImVec2(tx, cy + 0.15f * h),
                                ImVec2(tx, cy - 0.15f * h), color);
}

void PinIcon(const ImVec2& size, IconShape shape, bool filled, const ImVec4& color, const ImVec4& innerColor)
{
    if (ImGui::IsRectVisible(size))
    {
        const ImVec2 p = ImGui::GetCursorScreenPos();
        DrawIconShape(ImGui::GetWindowDrawList(), p, ImVec2(p.x + size.x, p.y + size.y), shape, filled,
                      ImGui::ColorConvertFloat4ToU32(color), ImGui::ColorConvertFloat4ToU32(innerColor));
    }
    // Submitted even when the icon is clipped, so the layout does not depend on visibility. It
    // moves the cursor, so the position is read before it.
    ImGui::Dummy(size);
}
