/*
 * Derives a window's scale from its DPI, and sizes and places a window within its monitor's work
 * area for a given scale.
 */
#include "display_dpi.h"

#include "app.h"
#include "imgui_impl_win32.h"

float WindowScale(HWND window)
{
    if (!window)
        return 1.0f;
    // Windows 10 1607 and later; older ones get the monitor's from Dear ImGui's back-end.
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    // Looked up once at run time, so the program still loads where user32.dll lacks this function.
    static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    const UINT dpi = getDpiForWindow ? getDpiForWindow(window) : 0;
    // A DPI of 144 gives 1.5; 0, from a missing function or an invalid window, goes to the
    // back-end instead.
    return dpi > 0 ? static_cast<float>(dpi) / 96.0f : ImGui_ImplWin32_GetDpiScaleForHwnd(window);
}

void PlaceFirstWindow(HWND window, float scale)
{
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor))
        return;
    const RECT& work = monitor.rcWork;
    const WindowPlace place =
        FirstWindowPlace(scale, {work.left, work.top, work.right - work.left, work.bottom - work.top});
    SetWindowPos(window, nullptr, place.x, place.y, place.width, place.height, SWP_NOZORDER | SWP_NOACTIVATE);
}
