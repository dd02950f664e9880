#include "main_window.h"

#include <shellapi.h>

#include "app.h"
#include "file_drops.h"
#include "frame_pacing.h"
#include "imgui.h"
#include "shell.h"

// Declared by the back-end's header only for code that opts in.
extern IMGUI_IMPL_API LRESULT ImGui_ImplWin32_WndProcHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

HWND mainWindow = nullptr;

namespace {

WindowState* StateOf(HWND window)
{
    return window ? reinterpret_cast<WindowState*>(GetWindowLongPtrW(window, GWLP_USERDATA)) : nullptr;
}

BOOL CALLBACK CancelIfOwnedBy(HWND candidate, LPARAM owner)
{
    if (GetWindow(candidate, GW_OWNER) == reinterpret_cast<HWND>(owner) && IsWindowEnabled(candidate))
        PostMessageW(candidate, WM_COMMAND, IDCANCEL, 0);
    return TRUE;
}

// Our dialogs and boxes are modal over the window, which they disable while
// they run: each one it owns is told to cancel. False when none is up.
bool CancelModals(HWND window)
{
    if (!window || IsWindowEnabled(window))
        return false;
    EnumThreadWindows(GetCurrentThreadId(), CancelIfOwnedBy, reinterpret_cast<LPARAM>(window));
    return true;
}

} // namespace

void AttachWindowState(HWND window, WindowState* state)
{
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
}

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
        if (WindowState* state = StateOf(window); state && wParam != SIZE_MINIMIZED)
        {
            state->clientWidth = LOWORD(lParam);
            state->clientHeight = HIWORD(lParam);
        }
        return 0;
    case WM_SYSCOMMAND:
        // Alt alone would open the window menu and take the keyboard from Dear ImGui.
        if ((wParam & 0xFFF0) == SC_KEYMENU)
            return 0;
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_DPICHANGED:
    {
        // Moved to a monitor of another scale: take the size Windows suggests
        // for it; the loop re-scales the UI before the next frame.
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_CLOSE:
        // Destroying the window under a dialog would pull the dialog down
        // with it: the dialog goes first, the window once the loop has ended.
        if (CancelModals(window))
        {
            if (WindowState* state = StateOf(window))
                state->quitRequested = true;
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_QUERYENDSESSION:
        return TRUE; // nothing to ask the user: the recovery copy keeps the work
    case WM_ENDSESSION:
        if (wParam)
        {
            // Whatever dialog is up goes with the process, its answer unused.
            FinishRecoveryCopies(CurrentShell().copies, editor.get(), currentPath);
            ExitProcess(0);
        }
        return 0;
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
