/*
 * Blocks on SDL's event queue between frames and lets another thread end that wait with a user
 * event.
 */
#include "event_wait.h"

#include <SDL.h>

#include "frame_pacing.h"

void WaitForEvent(int milliseconds)
{
    if (milliseconds == kWaitForever)
        SDL_WaitEvent(nullptr);
    else if (milliseconds > 0)
        SDL_WaitEventTimeout(nullptr, milliseconds);
}

void LoopWaker::Wake()
{
    // Held across the push, so SetReady(false) cannot return in the middle of one.
    std::lock_guard<std::mutex> lock(mutex_);
    if (!ready_)
        return;
    SDL_Event wake = {};
    wake.type = SDL_USEREVENT;
    SDL_PushEvent(&wake);
}

void LoopWaker::SetReady(bool ready)
{
    std::lock_guard<std::mutex> lock(mutex_);
    ready_ = ready;
}
