// The application around the canvas: its process-wide state and the three
// hooks the frame loop calls.
#pragma once

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "imgui.h"

class Editor;

// A file to open at the start of the next frame (command line, dropped file); empty: none.
extern std::filesystem::path pendingOpenPath;

extern std::unique_ptr<Editor> editor;
extern std::filesystem::path currentPath; // the document; empty: untitled
extern std::string statusText;            // right-aligned in the menu bar
extern ImFont* fontCanvas;                // 22 px, the default font
extern ImFont* fontMenu;                  // 16 px
extern ImFont* fontValue;                 // 18.5 px, the literal fields inside nodes
                                          // (all three times the UI scale)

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

// The local time of day, as in "09:05:07 PM": every time a message tells is in this form.
std::string TimeOfDayText();
constexpr const char* kTimeOfDayFormat = "%I:%M:%S %p";
// `time` in local time, formatted as std::put_time does in the classic locale.
std::string LocalTimeText(std::time_t time, const char* format);
