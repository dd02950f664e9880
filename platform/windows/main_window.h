// The main window: its handle, which the rest of the Windows shell uses, what
// its window procedure keeps for the frame loop, and the procedure itself.
#pragma once

#include <windows.h>

extern HWND mainWindow; // owner of every message box and file dialog

// What the window procedure keeps for the frame loop. main() owns it and
// attaches it to the window.
struct WindowState
{
    // A request to quit that came while a dialog or box of ours held the
    // frame loop (WM_CLOSE from taskkill or the session, say): the dialog or
    // box closes as cancelled, the shell starts no more file work, and the
    // frame loop ends after its frame.
    bool quitRequested = false;
    // The last client size reported while not minimised: the viewport.
    UINT clientWidth = 0;
    UINT clientHeight = 0;
};
void AttachWindowState(HWND window, WindowState* state);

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
