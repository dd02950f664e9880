// Whole frames as the window shows them, rendered too: the main window built
// and drawn through OpenGL 3 by the window's own code, off screen through
// SDL's "offscreen" driver (EGL), as --render draws. With Mesa and no GPU
// driver that is its software rasteriser, as on CI machines and remote
// desktops. The time runs from NewFrame until the frame is drawn (glFinish).
//
//   render/overview/N   the benchmark tree of N nodes framed with F, at
//                       1280 x 800; counters: vertices and indices sent
//
// Left out: the buffer swap of a window and the display's own work.
#include <SDL.h>

#include <benchmark/benchmark.h>

#include "app.h"
#include "blend_tree.h"
#include "draw_counters.h"
#include "editor.h"
#include "fake_platform.h"
#include "gl_frame.h"
#include "imgui.h"
#include "imgui_impl_opengl3.h"
#include "nodekit.h"
#include "platform.h"
#include "ui_frame.h"

namespace {

// SDL's off-screen video with one OpenGL 3 context current, and a Dear ImGui
// context with its OpenGL 3 renderer; released in reverse order.
struct OffscreenGl
{
    OffscreenGl(int width, int height)
    {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
            return;
        video = true;
        RequestGlContext();
        window = SDL_CreateWindow("Pelmora", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window)
            gl = SDL_GL_CreateContext(window);
        if (!gl || SDL_GL_MakeCurrent(window, gl) != 0)
            return;
        ImGui::CreateContext();
        ImGui_ImplOpenGL3_Init(nullptr);
        ImGui::GetIO().DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
        ready = true;
    }
    ~OffscreenGl()
    {
        if (ready)
        {
            ImGui_ImplOpenGL3_Shutdown();
            ImGui::DestroyContext();
        }
        if (gl)
        {
            SDL_GL_MakeCurrent(window, nullptr);
            SDL_GL_DeleteContext(gl);
        }
        if (window)
            SDL_DestroyWindow(window);
        if (video)
            SDL_Quit();
    }
    OffscreenGl(const OffscreenGl&) = delete;
    OffscreenGl& operator=(const OffscreenGl&) = delete;

    bool video = false;
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    bool ready = false;
};

void RenderOverview(benchmark::State& state)
{
    const int width = 1280, height = 800;
    Shell shell;
    OffscreenGl gl(width, height);
    if (!gl.ready)
        return state.SkipWithError((std::string("no OpenGL 3 off screen: ") + SDL_GetError()).c_str());
    ImGuiIO& io = ImGui::GetIO();
    AttachShell(io, shell);
    SetPlatform(FakePlatform());
    AppInit(io);
    BuildBlendTree(*editor, static_cast<int>(state.range(0)));
    const auto frame = [&] {
        io.DeltaTime = 1.0f / 60.0f;
        UploadNewGlyphs();
        ImGui_ImplOpenGL3_NewFrame();
        ImGui::NewFrame();
        AppFrame(io);
        ImGui::Render();
        RenderUiFrame(width, height);
    };
    for (int i = 0; i < 100; ++i)
    {
        frame();
        nodekit::SetCurrentEditor(editor->context);
        const bool pending = nodekit::IsLayoutPending();
        nodekit::SetCurrentEditor(nullptr);
        if (!pending && i >= 3)
            break;
    }
    nodekit::SetCurrentEditor(editor->context);
    nodekit::NavigateToContent();
    nodekit::SetCurrentEditor(nullptr);
    io.AddMousePosEvent(640, 420);
    for (int i = 0; i < 10; ++i)
        frame();

    for (auto _ : state)
        frame();

    CountDrawData(state);
    state.counters["nodes"] = static_cast<double>(editor->nodes.size());
    state.counters["links"] = static_cast<double>(editor->links.size());
    AppShutdown();
}

} // namespace

BENCHMARK(RenderOverview)->Name("render/overview")->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(2.0);
