#include "window_icon.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <vector>

#include "window_icon_data.h"

namespace {

// X11 window managers pick the best fit from a list of sizes, where SDL
// hands over a single image: give them every size, drawn for that size.
// False when the window is not an X11 one.
bool SetX11IconSizes(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    Display* display = info.info.x11.display;
    const Atom icon = XInternAtom(display, "_NET_WM_ICON", False);
    XChangeProperty(display, info.info.x11.window, icon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(kWindowIconData), static_cast<int>(kWindowIconLength));
    XFlush(display);
    return true;
}

// The icon of `size` as RGBA bytes, taken from the data drawn at build time.
std::vector<uint8_t> IconPixels(int size)
{
    size_t at = 0;
    while (at + 2 < kWindowIconLength && kWindowIconData[at] != static_cast<unsigned long>(size))
        at += 2 + kWindowIconData[at] * kWindowIconData[at + 1];
    std::vector<uint8_t> rgba;
    if (at + 2 >= kWindowIconLength)
        return rgba;
    const size_t count = static_cast<size_t>(size) * static_cast<size_t>(size);
    rgba.reserve(count * 4);
    for (size_t i = 0; i < count; ++i)
    {
        const unsigned long argb = kWindowIconData[at + 2 + i];
        rgba.insert(rgba.end(), {static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
                                 static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 24)});
    }
    return rgba;
}

} // namespace

void SetWindowIcon(SDL_Window* window)
{
    if (SetX11IconSizes(window))
        return;
    const int size = 64;
    std::vector<uint8_t> pixels = IconPixels(size);
    if (pixels.empty())
        return;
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
