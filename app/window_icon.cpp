#include "window_icon.h"

#include <SDL.h>

#include "icon.h"

void SetWindowIcon(SDL_Window* window)
{
    // SDL hands one image to the window manager, which scales it for its
    // title bar and switcher; 64 px stays crisp at the common sizes.
    const int size = 64;
    std::vector<uint8_t> pixels = RenderIcon(size);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), size, size, 32, size * 4,
                                                              SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}
