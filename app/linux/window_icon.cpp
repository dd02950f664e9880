#include "window_icon.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "icon.h"

namespace {

const int kIconSizes[] = {16, 24, 32, 48, 64, 128};

// X11 window managers pick the best fit from a list of sizes, where SDL
// hands over a single image: give them every size, drawn for that size.
// False when the window is not an X11 one.
bool SetX11IconSizes(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    // _NET_WM_ICON: width, height, then ARGB pixels, one long each, per size.
    std::vector<unsigned long> data;
    for (int size : kIconSizes)
    {
        const std::vector<uint8_t> rgba = RenderIcon(size);
        data.push_back(size);
        data.push_back(size);
        for (size_t i = 0; i < rgba.size(); i += 4)
            data.push_back(static_cast<unsigned long>(rgba[i + 3]) << 24 | static_cast<unsigned long>(rgba[i]) << 16 |
                           static_cast<unsigned long>(rgba[i + 1]) << 8 | rgba[i + 2]);
    }
    Display* display = info.info.x11.display;
    const Atom icon = XInternAtom(display, "_NET_WM_ICON", False);
    XChangeProperty(display, info.info.x11.window, icon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
    XFlush(display);
    return true;
}

} // namespace

void SetWindowIcon(SDL_Window* window)
{
    if (SetX11IconSizes(window))
        return;
    const int size = 64;
    std::vector<uint8_t> pixels = RenderIcon(size);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), size, size, 32, size * 4,
                                                              SDL_PIXELFORMAT_RGBA32);
    if (surface)
    {
        SDL_SetWindowIcon(window, surface);
        SDL_FreeSurface(surface);
    }
}

void SetWindowClass(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    char name[] = "pelmora";
    char className[] = "Pelmora";
    XClassHint hint{name, className};
    XSetClassHint(info.info.x11.display, info.info.x11.window, &hint);
}
