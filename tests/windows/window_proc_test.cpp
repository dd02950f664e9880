// The main window's procedure, sent the messages it handles itself: dropped
// files (drop handles built as the shell builds them), sizes, the Alt key's
// window menu and the end of the window.
#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app.h"
#include "imgui_impl_win32.h"
#include "imgui_internal.h"
#include "main_window.h"
#include "ui_fixture.h"

namespace fs = std::filesystem;

namespace {

// A drop handle for these names, in the shell's Unicode form: a DROPFILES
// header, then each name and its terminator, then one more terminator.
HDROP MakeDrop(const std::vector<std::wstring>& names)
{
    size_t characters = 1;
    for (const std::wstring& name : names)
        characters += name.size() + 1;
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + characters * sizeof(wchar_t));
    auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    auto* text = reinterpret_cast<wchar_t*>(header + 1);
    for (const std::wstring& name : names)
    {
        std::memcpy(text, name.c_str(), (name.size() + 1) * sizeof(wchar_t));
        text += name.size() + 1;
    }
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

class WindowProcTest : public ::testing::Test
{
protected:
    void SetUp() override { pendingOpenPath.clear(); }
    void TearDown() override { pendingOpenPath.clear(); }

    static LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) { return AppWindowProc(nullptr, message, wParam, lParam); }
    static void Drop(const std::vector<std::wstring>& names)
    {
        EXPECT_EQ(Send(WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(names)), 0), 0);
    }
};

TEST_F(WindowProcTest, ADropOpensItsFirstFileWhole)
{
    Drop({L"C:\\rigs\\walk.bt", L"C:\\rigs\\run.bt", L"C:\\rigs\\jump.bt"});
    EXPECT_EQ(pendingOpenPath, fs::path(L"C:\\rigs\\walk.bt"));

    // A later drop replaces a path no frame has taken yet; names outside any
    // code page and past 259 characters arrive whole.
    const std::wstring deep = L"C:\\" + std::wstring(300, L'd') + L"\\\u6B69\u304F-\u00E9.bt";
    Drop({deep});
    EXPECT_EQ(pendingOpenPath.native(), deep);

    // A drop without files changes nothing.
    Drop({});
    EXPECT_EQ(pendingOpenPath.native(), deep);
}

TEST_F(WindowProcTest, SizeIsKeptUnlessMinimised)
{
    // The size is kept in the state main() attaches to its window.
    WindowState state;
    const HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    AttachWindowState(window, &state);
    const auto send = [window](WPARAM kind, LPARAM size) { return AppWindowProc(window, WM_SIZE, kind, size); };
    EXPECT_EQ(send(SIZE_RESTORED, MAKELPARAM(1264, 761)), 0);
    EXPECT_EQ(state.clientWidth, 1264u);
    EXPECT_EQ(state.clientHeight, 761u);
    EXPECT_EQ(send(SIZE_MINIMIZED, MAKELPARAM(0, 0)), 0);
    EXPECT_EQ(state.clientWidth, 1264u);
    EXPECT_EQ(state.clientHeight, 761u);
    EXPECT_EQ(send(SIZE_MAXIMIZED, MAKELPARAM(1600, 1000)), 0);
    EXPECT_EQ(state.clientWidth, 1600u);
    EXPECT_EQ(state.clientHeight, 1000u);
    DestroyWindow(window);
}

TEST_F(WindowProcTest, TheWindowsEndPostsQuitWithExitValueZero)
{
    EXPECT_EQ(Send(WM_DESTROY, 0, 0), 0);
    MSG message;
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 0u);
}

int menuLoops = 0;

// The procedure, counting the times the window enters a menu loop.
LRESULT CALLBACK CountingMenuLoops(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ENTERMENULOOP)
        ++menuLoops;
    return AppWindowProc(window, message, wParam, lParam);
}

// A real window of the procedure, with Dear ImGui's Win32 back-end reading its messages.
class MessagePumpTest : public ::testing::Test
{
protected:
    UiFixture ui;
    HWND window = nullptr;

    void SetUp() override
    {
        menuLoops = 0;
        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = CountingMenuLoops;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"Pelmora Test";
        ASSERT_NE(RegisterClassExW(&windowClass), 0);
        window = CreateWindowExW(0, L"Pelmora Test", L"Pelmora Test", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                 nullptr, windowClass.hInstance, nullptr);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(ImGui_ImplWin32_Init(window));
    }
    void TearDown() override
    {
        ImGui_ImplWin32_Shutdown();
        DestroyWindow(window);
        DrainMessages(); // the quit message that WM_DESTROY posts
        UnregisterClassW(L"Pelmora Test", GetModuleHandleW(nullptr));
    }

    // The characters Dear ImGui has queued for its next frame.
    static std::vector<unsigned> TypedCharacters()
    {
        std::vector<unsigned> typed;
        for (const ImGuiInputEvent& event : ImGui::GetCurrentContext()->InputEventsQueue)
            if (event.Type == ImGuiInputEventType_Text)
                typed.push_back(event.Text.Char);
        return typed;
    }
};

TEST_F(MessagePumpTest, CharactersOutsideTheAnsiCodePageArriveWhole)
{
    // Cyrillic zhe and a CJK character: neither is in Western code pages.
    PostMessageW(window, WM_CHAR, 0x0436, 1);
    PostMessageW(window, WM_CHAR, 0x6B69, 1);
    EXPECT_FALSE(DrainMessages());
    EXPECT_EQ(TypedCharacters(), (std::vector<unsigned>{0x0436, 0x6B69}));
}

TEST_F(MessagePumpTest, QuitIsToldOnceEveryQueuedMessageIsHandled)
{
    PostQuitMessage(0);
    PostMessageW(window, WM_CHAR, 'a', 1);
    EXPECT_TRUE(DrainMessages());
    EXPECT_EQ(TypedCharacters(), std::vector<unsigned>{'a'});
    MSG left;
    EXPECT_FALSE(PeekMessageW(&left, nullptr, 0, 0, PM_NOREMOVE));
}

TEST_F(MessagePumpTest, AltAloneOpensNoWindowMenu)
{
    ShowWindow(window, SW_SHOWNOACTIVATE);
    // An Escape waiting in the queue ends a menu loop at once, should one start.
    PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
    SendMessageW(window, WM_SYSCOMMAND, SC_KEYMENU, 0); // what releasing Alt alone sends
    EXPECT_EQ(menuLoops, 0);
    DrainMessages();

    // Handled by default, the same command does open it: the count above would see it.
    PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
    DefWindowProcW(window, WM_SYSCOMMAND, SC_KEYMENU, 0);
    EXPECT_EQ(menuLoops, 1);
}

// Moved to a monitor of another scale, the window takes the rectangle
// Windows suggests for it there.
TEST(WindowDpiTest, ADpiChangeTakesTheSuggestedRectangle)
{
    const HWND window = CreateWindowExW(0, L"STATIC", L"dpi", WS_OVERLAPPEDWINDOW, 100, 100, 1280, 800, nullptr,
                                        nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    RECT suggested{200, 150, 200 + 960, 150 + 600}; // within the screen, which bounds a window's size
    EXPECT_EQ(AppWindowProc(window, WM_DPICHANGED, MAKEWPARAM(72, 72), reinterpret_cast<LPARAM>(&suggested)), 0);
    RECT now{};
    GetWindowRect(window, &now);
    EXPECT_EQ(now.left, 200);
    EXPECT_EQ(now.top, 150);
    EXPECT_EQ(now.right - now.left, 960);
    EXPECT_EQ(now.bottom - now.top, 600);
    DestroyWindow(window);
}

} // namespace
