/*
 * Draws the node graph of one file into a hidden window and writes it as a PNG, returning 0, or 1
 * after a message on `err`. Control runs straight down: SDL video, window and OpenGL context, Dear
 * ImGui, the application's setup, the file, the drawn frame, the pixels, the PNG. The guard
 * objects are locals declared in that order, so an early return at any step takes down Dear ImGui
 * while its OpenGL context is still current, then the context and window, then SDL.
 */
#include "render_picture.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "app.h"
#include "blend_file.h"
#include "desktop.h"
#include "editor.h"
#include "gl_frame.h"
#include "graph_picture.h"
#include "imgui.h"
#include "imgui_impl_opengl3.h"
#include "png_image.h"

namespace {

// Each resource is released in reverse order of creation.
struct OffscreenVideo
{
    bool ok;
    OffscreenVideo()
    {
        // Whatever SDL_VIDEODRIVER says: this drawing never needs a display.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        ok = SDL_Init(SDL_INIT_VIDEO) == 0;
    }
    ~OffscreenVideo() { SDL_Quit(); }
};

struct Surface
{
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    ~Surface()
    {
        // Either handle may be null here: the caller returns early when the window or the context
        // could not be made.
        if (gl)
        {
            SDL_GL_MakeCurrent(window, nullptr);
            SDL_GL_DeleteContext(gl);
        }
        if (window)
            SDL_DestroyWindow(window);
    }
};

struct UiContext
{
    UiContext()
    {
        ImGui::CreateContext();
        ImGui_ImplOpenGL3_Init(nullptr);
    }
    ~UiContext()
    {
        // The application shuts down while the UI context and the renderer still exist, and the
        // renderer goes before the context that holds its data.
        AppShutdown();
        ImGui_ImplOpenGL3_Shutdown();
        ImGui::DestroyContext();
    }
};

// The desktop's fonts, and failures told on `err` instead of in a box.
void UseQuietDesktop(std::ostream& err)
{
    Platform desktop = MakeDesktopPlatform([] { return false; });
    // The lambda keeps a reference to `err`, so the stream must outlive each use of this platform.
    desktop.showError = [&err](const std::string& text) { err << "pelmora: " << text << '\n'; };
    desktop.showFileDialog = nullptr;
    SetPlatform(desktop);
}

// The colour buffer, top row first, opaque.
std::vector<uint8_t> ReadPixels(int width, int height)
{
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> bottomUp(row * static_cast<size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> pixels(bottomUp.size());
    // OpenGL gives the bottom row first: with height 3, row 0 is copied from row 2 and row 2 from
    // row 0.
    for (int y = 0; y < height; ++y)
        std::memcpy(&pixels[row * static_cast<size_t>(y)], &bottomUp[row * static_cast<size_t>(height - 1 - y)], row);
    for (size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255;
    return pixels;
}

int Fail(std::ostream& err, const std::string& what)
{
    err << "pelmora: " << what << '\n';
    return 1;
}

} // namespace

int RenderGraphPicture(const CommandLine& request, std::ostream& err)
{
    // The request must name at least one file: front() checks nothing.
    const std::string& file = request.files.front();
    const int width = request.width, height = request.height;

    OffscreenVideo video;
    if (!video.ok)
        return Fail(err, std::string("cannot draw off screen: ") + SDL_GetError());
    RequestGlContext();
    Surface surface;
    surface.window = SDL_CreateWindow("Pelmora", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (surface.window)
        surface.gl = SDL_GL_CreateContext(surface.window);
    // Without a window `surface.gl` stays null, so this test covers a failed window as well as a
    // failed context.
    if (!surface.gl || SDL_GL_MakeCurrent(surface.window, surface.gl) != 0)
        return Fail(err, std::string("cannot draw off screen: no OpenGL 3 through EGL: ") + SDL_GetError());

    UiContext ui;
    UseQuietDesktop(err);
    ImGuiIO& io = ImGui::GetIO();
    AppInit(io);
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));

    const LoadOutcome outcome = ReadBlendGraph(*editor, std::filesystem::path(file));
    if (outcome.result != LoadResult::Loaded)
    {
        err << file << ": " << outcome.message << '\n';
        return 1;
    }

    // Each call of the lambda makes one whole frame around `body`. No platform back-end runs here
    // to set the time step, so it is fixed at 1/60 s. RenderUiFrame then draws what the last
    // Render left.
    DrawGraphPicture(*editor, fontCanvas, [&](const std::function<void()>& body) {
        io.DeltaTime = 1.0f / 60.0f;
        ImGui_ImplOpenGL3_NewFrame();
        ImGui::NewFrame();
        body();
        ImGui::Render();
    });
    RenderUiFrame(width, height);

    const std::vector<uint8_t> pixels = ReadPixels(width, height);
    const std::string png = EncodePng(pixels.data(), width, height);
    if (png.empty())
        return Fail(err, "cannot write " + request.output);
    if (const FileResult written = ReplaceFileContents(std::filesystem::path(request.output), png); !written)
        return Fail(err, "cannot write " + request.output + ": " + written.reason);
    return 0;
}
