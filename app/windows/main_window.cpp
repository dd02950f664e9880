#include "main_window.h"

#include <shellapi.h>

#include "app.h"
#include "file_drops.h"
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
    case WM_DPICHANGED:
    {
        // Moved to a monitor of another scale: take the size Windows suggests
        // for it; the loop re-scales the UI before the next frame.
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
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

bool DrainMessages()
{
    bool quit = false;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessageW(&message);
        // WM_QUIT belongs to no window, so AppWindowProc never receives it; this flag alone
        // carries it to the caller.
        if (message.message == WM_QUIT)
            quit = true;
    }
    return quit;
}
