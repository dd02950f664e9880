/*
 * Turns SDL's drop events into at most one pending path per drop, with takeNext as the latch that
 * a begin or complete event rearms.
 */
#include "file_drops.h"

#include <SDL.h>

#include "app.h"

void FileDrops::Handle(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_DROPBEGIN: takeNext = true; break;
    case SDL_DROPFILE:
        if (takeNext && event.drop.file)
        {
            pendingOpenPath = std::filesystem::path(event.drop.file);
            takeNext = false;
        }
        SDL_free(event.drop.file);
        break;
    case SDL_DROPTEXT: SDL_free(event.drop.file); break;
    case SDL_DROPCOMPLETE: takeNext = true; break;
    default: break;
    }
}
