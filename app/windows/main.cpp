// The process: the main window with its OpenGL context, the frame loop that
// drives Dear ImGui, and the files that reach us from outside the menus.
// Everything made at start-up is released in reverse order when main returns.
#include <windows.h>
#include <GL/gl.h>

#include <vector>

#include "app.h"
#include "arguments.h"
#include "desktop.h"
#include "display_dpi.h"
#include "imgui.h"
#include "imgui_impl_opengl3.h"
#include "imgui_impl_win32.h"
#include "main_window.h"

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

// windowDC and glContext, released as the teardown wants them: no context
// current, the device context given back, then the context deleted.
struct GlSurface
{
    ~GlSurface()
    {
        wglMakeCurrent(nullptr, nullptr);
        if (windowDC)
            ReleaseDC(mainWindow, windowDC);
        if (glContext)
            wglDeleteContext(glContext);
        windowDC = nullptr;
        glContext = nullptr;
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

// A double-buffered RGBA format of 32 colour bits, nothing else asked for.
bool SetPixelFormatOf(HWND window)
{
    const HDC dc = GetDC(window);
    PIXELFORMATDESCRIPTOR format = {};
    format.nSize = sizeof(format);
    format.nVersion = 1;
    format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = 32;
    const int chosen = ChoosePixelFormat(dc, &format);
    const bool set = chosen != 0 && SetPixelFormat(dc, chosen, &format);
    ReleaseDC(window, dc);
    return set;
}

// Between frames: the window moved to a monitor of another scale, or the last
// frame met new characters. Either builds the atlas anew, which forgets its texture.
void RefreshFonts()
{
    const bool rescaled = AppSetScale(WindowScale(mainWindow));
    if (AppUpdateFonts() || rescaled)
    {
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        ImGui_ImplOpenGL3_CreateFontsTexture();
    }
}

} // namespace

int main(int, char**)
{
    ImGui_ImplWin32_EnableDpiAwareness();

    const HINSTANCE instance = GetModuleHandleA(nullptr);
    const WindowClass windowClass(instance);
    const MainWindow window(instance);
    PlaceFirstWindow(mainWindow, WindowScale(mainWindow));

    // Only the first argument counts; it opens at the first frame.
    const std::vector<std::wstring> arguments = CommandLineArguments();
    if (arguments.size() > 1)
        pendingOpenPath = std::filesystem::path(arguments[1]);

    const GlSurface surface;
    if (!SetPixelFormatOf(mainWindow))
        return 1;
    windowDC = GetDC(mainWindow);
    if (!glContext)
        glContext = wglCreateContext(windowDC);
    wglMakeCurrent(windowDC, glContext);

    ShowWindow(mainWindow, SW_SHOWDEFAULT);
    UpdateWindow(mainWindow);

    const UiSession ui;
    SetPlatform(MakeDesktopPlatform());
    ImGuiIO& io = ImGui::GetIO();
    AppInit(io);

    for (;;)
    {
        if (DrainMessages())
            break;
        if (IsIconic(mainWindow))
        {
            Sleep(10);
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
        ImGui::Render();

        glViewport(0, 0, static_cast<GLsizei>(clientWidth), static_cast<GLsizei>(clientHeight));
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        glFinish();
        SwapBuffers(windowDC);
    }

    AppShutdown();
    return 0;
}
