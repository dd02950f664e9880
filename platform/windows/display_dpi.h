// The UI scale of a window on its monitor (per-monitor DPI awareness).
#pragma once

#include <windows.h>

// The window's dots per inch over 96 (GetDpiForWindow where Windows has it,
// else the monitor's or the system's DPI); 1 for no window.
float WindowScale(HWND window);

// Puts a window just made at 1280 by 800 to its size at `scale`, within its
// monitor's work area; at scale 1 it stays as it is.
void PlaceFirstWindow(HWND window, float scale);
