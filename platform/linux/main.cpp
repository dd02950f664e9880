// The process: one window with an OpenGL 3 context, the frame loop that
// drives Dear ImGui, and the files that reach us from outside the menus.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app.h"
#include "command_line.h"
#include "desktop.h"
#include "display_scale.h"
#include "event_wait.h"
#include "file_drops.h"
#include "frame_pacing.h"
#include "gl_frame.h"
#include "system_clipboard.h"
#include "gtk_modal.h"
#include "imgui.h"
#include "imgui_impl_opengl3.h"
#include "imgui_impl_sdl2.h"
#include "quit_watch.h"
#include "render_picture.h"
#include "shell.h"
#include "ui_frame.h"
#include "window_icon.h"

namespace {

// Each resource is released in reverse order of creation when main returns.
struct SdlVideo
{
    explicit SdlVideo(LoopWaker& waker) : waker(waker) { waker.SetReady(ok); }
    ~SdlVideo()
    {
        waker.SetReady(false);
        SDL_Quit();
    }
    LoopWaker& waker;
    bool ok = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) == 0;
};

struct Window
{
    SDL_Window* handle = nullptr;
    ~Window()
    {
        if (handle)
            SDL_DestroyWindow(handle);
        mainWindow = nullptr;
    }
};

struct GlContext
{
    SDL_Window* window = nullptr;
    SDL_GLContext handle = nullptr;
    ~GlContext()
    {
        if (!handle)
            return;
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(handle);
    }
};

struct UiSession
{
    UiSession(SDL_Window* window, SDL_GLContext gl)
    {
        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        ImGui_ImplSDL2_InitForOpenGL(window, gl);
        ImGui_ImplOpenGL3_Init(nullptr);
    }
    ~UiSession()
    {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
};

int Fail(const char* what)
{
    std::fprintf(stderr, "pelmora: %s: %s\n", what, SDL_GetError());
    return 1;
}

// Takes every queued event, counting them in `taken`; true when a quit was among them.
bool DrainEvents(SDL_Window* window, FileDrops& drops, int& taken)
{
    bool quit = false;
    taken = 0;
    SDL_Event event;
    while (SDL_PollEvent(&event))
    {
        ++taken;
        ImGui_ImplSDL2_ProcessEvent(&event);
        if (event.type == SDL_QUIT)
            quit = true;
        else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE &&
                 event.window.windowID == SDL_GetWindowID(window))
            quit = true;
        else
            drops.Handle(event);
    }
    return quit;
}

} // namespace

int main(int argc, char** argv)
{
    // The command-line tools run and end here, before any window is made.
    const StartUp start = RunCommandLine(argc, argv, RenderGraphPicture, std::cout, std::cerr);
    if (!start.openEditor)
        return start.exitCode;
    pendingOpenPath = start.openPath;

    // Before any other thread starts: SIGTERM, SIGINT and SIGHUP end the program
    // even while a dialog or a box is up, which closes as cancelled.
    LoopWaker waker;
    QuitWatch quit([&waker] {
        WakeModal();
        waker.Wake();
    });
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");

    SDL_SetHint(SDL_HINT_APP_NAME, "Pelmora");
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    // Without a display SDL would fall back to drawing off screen, leaving an
    // invisible editor running: ask for X11 (Wayland desktops serve it through
    // XWayland) unless told otherwise.
    if (!getenv("SDL_VIDEODRIVER") || !*getenv("SDL_VIDEODRIVER"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");

    SdlVideo video(waker);
    if (!video.ok)
        return Fail("cannot open the display (is DISPLAY set?)");

    RequestGlContext();

    // The desktop's scale sizes the window and, through the platform, the UI.
    const float scale = DesktopScale();
    SDL_Rect work{0, 0, 0, 0};
    SDL_GetDisplayUsableBounds(0, &work);
    const WindowPlace place = FirstWindowPlace(scale, {work.x, work.y, work.w, work.h});
    Window window;
    window.handle = SDL_CreateWindow("Pelmora", place.x, place.y, place.width, place.height,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!window.handle)
        return Fail("cannot create the window");
    mainWindow = window.handle;
    SetWindowClass(window.handle);

    GlContext gl;
    gl.window = window.handle;
    gl.handle = SDL_GL_CreateContext(window.handle);
    if (!gl.handle)
        return Fail("cannot create the OpenGL 3 context");
    SDL_GL_MakeCurrent(window.handle, gl.handle);

    SDL_ShowWindow(window.handle);

    Shell shell; // outlives the UI context it is hung on
    UiSession ui(window.handle, gl.handle);
    ImGuiIO& io = ImGui::GetIO();
    SystemClipboard clipboard;
    AttachShell(io, shell);
    shell.platform = MakeDesktopPlatform([&quit] { return quit.Requested(); });
    shell.platform.displayScale = [scale] { return scale; };
    AppInit(io);
    // What the first frame does not need (the icon, GTK for the clipboard)
    // comes once it is on screen.
    bool firstFrameShown = false;

    FileDrops drops;
    FramePacing pacing;
    int clientWidth = 0, clientHeight = 0;
    for (;;)
    {
        int events = 0;
        if (DrainEvents(window.handle, drops, events) || quit.Requested())
            break;
        clipboard.Serve();
        if (!pacing.DrawNow(events, FramePacing::Clock::now()))
        {
            WaitForEvent(clipboard.BoundedWait(pacing.WaitMilliseconds(FramePacing::Clock::now())));
            continue;
        }
        const Uint32 flags = SDL_GetWindowFlags(window.handle);
        if (flags & SDL_WINDOW_MINIMIZED)
        {
            // No frame until the window is back: nothing to do but wait for that.
            WaitForEvent(clipboard.BoundedWait(kWaitForever));
            continue;
        }
        if (!(flags & SDL_WINDOW_INPUT_FOCUS))
            SDL_Delay(20);
        SDL_GL_GetDrawableSize(window.handle, &clientWidth, &clientHeight);

        UploadNewGlyphs();
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        AppFrame(io);
        ImGui::EndFrame();
        if (quit.Requested())
            break; // a quit closed a dialog or box in this frame: nothing more to show
        ImGui::Render();

        RenderUiFrame(clientWidth, clientHeight);
        SDL_GL_SwapWindow(window.handle);
        if (!firstFrameShown)
        {
            firstFrameShown = true;
            SetWindowIcon(window.handle);
            clipboard.Install(io);
            if (clipboard.Changes() != 0)
                shell.platform.clipboardChanges = [&clipboard] { return clipboard.Changes(); };
        }
        pacing.FrameDone(CurrentFrameDemand(), FramePacing::Clock::now());
        WaitForEvent(clipboard.BoundedWait(pacing.WaitMilliseconds(FramePacing::Clock::now())));
    }

    AppShutdown();
    return EditorExitCode(start);
}
