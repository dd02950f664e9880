// The window icon, drawn at build time: for each of kWindowIconSizes in
// turn, its width and height, then its pixels row by row as ARGB, one long
// each, as X11's _NET_WM_ICON takes them.
#pragma once

#include <cstddef>

constexpr int kWindowIconSizes[] = {16, 24, 32, 48, 64, 128};

extern const unsigned long kWindowIconData[];
extern const size_t kWindowIconLength;
