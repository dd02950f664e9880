// The main window: the process-wide handles that the rest of the Windows
// shell uses, its client size, and its window procedure.
#pragma once

#include <windows.h>

extern HWND mainWindow;  // owner of every message box and file dialog
extern HDC windowDC;     // the window's own device context (the class gives it one), held until teardown
extern HGLRC glContext;  // current on the UI thread for the whole run
extern UINT clientWidth; // last client size reported while not minimised: the viewport
extern UINT clientHeight;

// A request to quit that came while a dialog or box of ours held the frame
// loop (WM_CLOSE from taskkill or the session, say): the dialog or box closes
// as cancelled, the shell starts no more file work, and the frame loop ends
// after its frame. main() owns it and attaches it to the window.
struct QuitRequest
{
    bool requested = false;
};
void AttachQuitRequest(HWND window, QuitRequest* request);

// Registered with the window class. Offers every message to Dear ImGui first;
// keeps the client size, takes dropped files into pendingOpenPath, keeps the
// Alt key from opening the window menu, takes the size Windows suggests when
// the window reaches a monitor of another scale, and quits when the window goes.
// When the session ends (WM_ENDSESSION), with or without a dialog or box up,
// it writes the recovery copy and ends the process with exit code 0: Windows
// may end it at any moment once the message returns.
LRESULT CALLBACK AppWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Takes every queued message of the thread without waiting, to the end of the
// queue, counting in `taken` (if given) those that need a frame; true when the quit message was among them.
// Unicode throughout: a character typed outside the ANSI code page reaches
// Dear ImGui as it is.
bool DrainMessages(int* taken = nullptr);
// Sleeps until a message comes, or for at most `milliseconds` (kWaitForever:
// no limit, 0: not at all). The message stays queued for DrainMessages.
void WaitForMessage(int milliseconds);
