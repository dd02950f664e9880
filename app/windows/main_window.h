// The main window: the process-wide handles that the rest of the Windows
// shell uses, its client size, and its window procedure.
#pragma once

#include <windows.h>

extern HWND mainWindow;  // owner of every message box and file dialog
extern HDC windowDC;     // the window's own device context (the class gives it one), held until teardown
extern HGLRC glContext;  // current on the UI thread for the whole run
extern UINT clientWidth; // last client size reported while not minimised: the viewport
extern UINT clientHeight;

// Registered with the window class. Offers every message to Dear ImGui first;
// keeps the client size, takes dropped files into pendingOpenPath, keeps the
// Alt key from opening the window menu, takes the size Windows suggests when
// the window reaches a monitor of another scale, and quits when the window goes.
LRESULT CALLBACK AppWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Takes every queued message of the thread without waiting, to the end of the
// queue; true when the quit message was among them. Unicode throughout: a
// character typed outside the ANSI code page reaches Dear ImGui as it is.
bool DrainMessages();
