/*
 * Draws a graph without a visible window: it brings up SDL video, a hidden window and a GL
 * context, then hands the request to WritePictureFile with that context current. An early return
 * unwinds what was made so far, the surface before the video.
 */
#include "render_picture.h"

#include <SDL.h>

#include <ostream>
#include <string>

#include "desktop.h"
#include "gl_frame.h"
#include "picture_file.h"

namespace {

// Each resource is released in reverse order of creation.
struct OffscreenVideo
{
    bool ok;
    OffscreenVideo()
    {
        // Whatever SDL_VIDEODRIVER says: this drawing never needs a display.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        // The hint has to come before this call, which is where SDL picks its driver.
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
        // The context is detached before it is deleted, and goes before the window it was made
        // for.
        if (gl)
        {
            SDL_GL_MakeCurrent(window, nullptr);
            SDL_GL_DeleteContext(gl);
        }
        if (window)
            SDL_DestroyWindow(window);
    }
};

int Fail(std::ostream& err, const std::string& what)
{
    err << "pelmora: " << what << '\n';
    return 1;
}

} // namespace

int RenderGraphPicture(const CommandLine& request, std::ostream& err)
{
    const int width = request.width, height = request.height;
    OffscreenVideo video;
    if (!video.ok)
        return Fail(err, std::string("cannot draw off screen: ") + SDL_GetError());
    RequestGlContext();
    Surface surface;
    surface.window = SDL_CreateWindow("Pelmora", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (surface.window)
        surface.gl = SDL_GL_CreateContext(surface.window);
    // A failed window leaves gl null, so this one test covers the window, the context and making
    // it current.
    if (!surface.gl || SDL_GL_MakeCurrent(surface.window, surface.gl) != 0)
        return Fail(err, std::string("cannot draw off screen: no OpenGL 3 through EGL: ") + SDL_GetError());

    return WritePictureFile(request, MakeDesktopPlatform([] { return false; }), err);
}
