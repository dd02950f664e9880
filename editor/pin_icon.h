// The icons drawn beside connection pins: an arrow for data, a circle for
// poses, vectors and values, a square for the rest.
#pragma once

#include "imgui.h"

enum class IconShape
{
    Arrow = 0,
    Circle = 1,
    Square = 2,
};

// An icon widget of `size` at the cursor; a linked pin's icon is `filled`.
void PinIcon(const ImVec2& size, IconShape shape, bool filled, const ImVec4& color, const ImVec4& innerColor);

// The shape inside the rectangle `min`..`max`. An outline shape is first
// filled with `innerColor` (unless that is fully transparent).
void DrawIconShape(ImDrawList* drawList, const ImVec2& min, const ImVec2& max, IconShape shape, bool filled,
                   ImU32 color, ImU32 innerColor);
