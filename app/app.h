// The application around the canvas: the three hooks the frame loop calls,
// and its fonts and scale between frames (its process-wide state: shell_state.h).
#pragma once

#include "imgui.h"
#include "shell.h"
#include "shell_state.h"
#include "time_text.h"

// AppInit runs on the shell hung on the UI context of `io` (AttachShell).
void AppInit(ImGuiIO& io);
void AppFrame(ImGuiIO& io);
void AppShutdown();
// Between frames (never inside one): gives the font atlas the characters the
// last frames showed that it lacked, and builds it again. True when it did:
// the renderer must upload the atlas texture again.
bool AppUpdateFonts();
// Whether the last frame met characters the atlas lacks: the next frame,
// after AppUpdateFonts, draws them with real glyphs instead of boxes.
bool AppFontsPending();
// Between frames: the display's scale changed (the window went to another
// monitor): fonts, style and canvas follow. True when they did: the renderer
// must upload the atlas texture again.
bool AppSetScale(float scale);
// The UI scale AppInit or AppSetScale set: 1 at 96 dpi.
float AppScale();

// The window's first place: 1280 by 800 at (100, 100); at another scale,
// that size times the scale, moved and cut to fit in the work area (x, y,
// width, height; an empty one is no limit).
struct WindowPlace
{
    int x, y, width, height;
};
WindowPlace FirstWindowPlace(float scale, const WindowPlace& work);

// The installed face that best matches `faceName`, added to the font atlas at
// `sizePixels`; null when the desktop has no font for it.
ImFont* LoadSystemFont(const char* faceName, float sizePixels, ImGuiIO& io);
