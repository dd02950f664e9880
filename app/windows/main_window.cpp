#include "main_window.h"

#include <shellapi.h>

#include "app.h"
#include "file_drops.h"
#include "frame_pacing.h"
#include "imgui.h"

// Declared by the back-end's header only for code that opts in.
extern IMGUI_IMPL_API LRESULT ImGui_ImplWin32_WndProcHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

HWND mainWindow = nullptr;
HDC windowDC = nullptr;
HGLRC glContext = nullptr;
UINT clientWidth = 0;
UINT clientHeight = 0;

LRESULT CALLBACK AppWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (ImGui_ImplWin32_WndProcHandler(window, message, wParam, lParam))
        return 1;
    switch (message)
    {
    case WM_CREATE:
        DragAcceptFiles(window, TRUE);
        return 0;
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED)
        {
            clientWidth = LOWORD(lParam);
            clientHeight = HIWORD(lParam);
        }
        return 0;
    case WM_SYSCOMMAND:
        // Alt alone would open the window menu and take the keyboard from Dear ImGui.
        if ((wParam & 0xFFF0) == SC_KEYMENU)
            return 0;
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_DROPFILES:
    {
        const DroppedFiles drop(reinterpret_cast<HDROP>(wParam));
        std::filesystem::path first = drop.First();
        if (!first.empty())
            pendingOpenPath = std::move(first);
        return 0;
    }
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

namespace {

// Timer ticks are no event to draw for: the program sets no timers, but the
// system's tracking of the mouse (for WM_MOUSELEAVE) ticks every few hundred
// milliseconds under Wine.
constexpr UINT kSystemTimer = 0x0118; // WM_SYSTIMER, which the headers leave out

bool NeedsFrame(UINT message) { return message != WM_TIMER && message != kSystemTimer; }

} // namespace

bool DrainMessages(int* taken)
{
    bool quit = false;
    int count = 0;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
        count += NeedsFrame(message.message) ? 1 : 0;
        TranslateMessage(&message);
        DispatchMessageW(&message);
        if (message.message == WM_QUIT)
            quit = true;
    }
    if (taken)
        *taken = count;
    return quit;
}

void WaitForMessage(int milliseconds)
{
    if (milliseconds == 0)
        return;
    // Also when a message came in while the frame was built: it is still queued.
    MsgWaitForMultipleObjectsEx(0, nullptr, milliseconds == kWaitForever ? INFINITE : static_cast<DWORD>(milliseconds),
                                QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}
