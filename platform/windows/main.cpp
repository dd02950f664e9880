// The process: the main window with its OpenGL context, the frame loop that
// drives Dear ImGui, and the files that reach us from outside the menus.
// Everything made at start-up is released in reverse order when main returns.
#include <windows.h>
#include <GL/gl.h>

#include <iostream>
#include <string>
#include <vector>

#include "app.h"
#include "arguments.h"
#include "command_line.h"
#include "desktop.h"
#include "display_dpi.h"
#include "frame_pacing.h"
#include "imgui.h"
#include "imgui_impl_opengl3.h"
#include "imgui_impl_win32.h"
#include "main_window.h"
#include "pixel_format.h"
#include "render_picture.h"
#include "shell.h"
#include "standard_output.h"
#include "ui_frame.h"
#include "wide_text.h"

namespace {

const wchar_t kClassName[] = L"ImGui Example";

struct WindowClass
{
    HINSTANCE instance;
    explicit WindowClass(HINSTANCE instance) : instance(instance)
    {
        const HICON icon = LoadIconA(instance, "IDI_ICON1");
        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.style = CS_OWNDC;
        windowClass.lpfnWndProc = AppWindowProc;
        windowClass.hInstance = instance;
        windowClass.hIcon = icon;
        windowClass.hIconSm = icon;
        windowClass.lpszClassName = kClassName;
        RegisterClassExW(&windowClass);
    }
    ~WindowClass() { UnregisterClassW(kClassName, instance); }
};

struct MainWindow
{
    explicit MainWindow(HINSTANCE instance)
    {
        mainWindow = CreateWindowExW(0, kClassName, L"Pelmora", WS_OVERLAPPEDWINDOW, 100, 100, 1280, 800, nullptr,
                                     nullptr, instance, nullptr);
    }
    ~MainWindow()
    {
        if (IsWindow(mainWindow)) // closing it through the system destroyed it already
            DestroyWindow(mainWindow);
        mainWindow = nullptr;
    }
};

// The window's own device context (the class gives it one) and the OpenGL
// context, current on the UI thread for the whole run, released as the
// teardown wants them: no context current, the device context given back,
// then the context deleted.
struct GlSurface
{
    HDC dc = nullptr;
    HGLRC context = nullptr;
    ~GlSurface()
    {
        wglMakeCurrent(nullptr, nullptr);
        if (dc)
            ReleaseDC(mainWindow, dc);
        if (context)
            wglDeleteContext(context);
    }
};

struct UiSession
{
    UiSession()
    {
        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        ImGui_ImplWin32_InitForOpenGL(mainWindow);
        ImGui_ImplOpenGL3_Init(nullptr);
    }
    ~UiSession()
    {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplWin32_Shutdown();
        ImGui::DestroyContext();
    }
};

// The command-line tools, as on Linux: they run and end before any window is
// made. Their lines go to the standard handles, or to the console we were
// started from.
StartUp RunTools()
{
    std::vector<std::string> arguments;
    for (const std::wstring& argument : CommandLineArguments())
        arguments.push_back(Utf8FromWide(argument));
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    StandardOutput outBuffer(STD_OUTPUT_HANDLE), errBuffer(STD_ERROR_HANDLE);
    std::ostream out(&outBuffer), err(&errBuffer);
    return RunCommandLine(static_cast<int>(argv.size()), argv.data(), RenderGraphPicture, out, err);
}

// Between frames: the window moved to a monitor of another scale, or the last
// frame met new characters. Either builds the atlas anew.
void RefreshFonts()
{
    if (AppSetScale(WindowScale(mainWindow)))
        UploadFontsTexture();
    UploadNewGlyphs();
}

} // namespace

int main(int, char**)
{
    const StartUp start = RunTools();
    if (!start.openEditor)
        return start.exitCode;
    // The file, if any, opens at the first frame.
    pendingOpenPath = start.openPath;

    ImGui_ImplWin32_EnableDpiAwareness();

    WindowState state; // outlives the window it is attached to
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    const WindowClass windowClass(instance);
    const MainWindow window(instance);
    AttachWindowState(mainWindow, &state);
    PlaceFirstWindow(mainWindow, WindowScale(mainWindow));

    GlSurface surface;
    if (!SetPixelFormatOf(mainWindow))
        return 1;
    surface.dc = GetDC(mainWindow);
    surface.context = wglCreateContext(surface.dc);
    wglMakeCurrent(surface.dc, surface.context);

    ShowWindow(mainWindow, SW_SHOWDEFAULT);
    UpdateWindow(mainWindow);

    Shell shell; // outlives the UI context it is hung on
    const UiSession ui;
    ImGuiIO& io = ImGui::GetIO();
    AttachShell(io, shell);
    shell.platform = MakeDesktopPlatform([&state] { return state.quitRequested; });
    AppInit(io);

    FramePacing pacing;
    for (;;)
    {
        int messages = 0;
        if (DrainMessages(&messages) || state.quitRequested)
            break;
        if (!pacing.DrawNow(messages, FramePacing::Clock::now()))
        {
            WaitForMessage(pacing.WaitMilliseconds(FramePacing::Clock::now()));
            continue;
        }
        if (IsIconic(mainWindow))
        {
            // No frame until the window is back: nothing to do but wait for that.
            WaitForMessage(kWaitForever);
            continue;
        }
        if (GetFocus() != mainWindow)
            Sleep(20);

        RefreshFonts();
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplWin32_NewFrame();
        ImGui::NewFrame();
        AppFrame(io);
        ImGui::EndFrame();
        if (state.quitRequested)
            break; // a quit closed a dialog or box in this frame: nothing more to show
        ImGui::Render();

        glViewport(0, 0, static_cast<GLsizei>(state.clientWidth), static_cast<GLsizei>(state.clientHeight));
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        glFinish();
        SwapBuffers(surface.dc);
        pacing.FrameDone(CurrentFrameDemand(), FramePacing::Clock::now());
        WaitForMessage(pacing.WaitMilliseconds(FramePacing::Clock::now()));
    }

    AppShutdown();
    return EditorExitCode(start);
}
