// Files dropped on the window: SDL sends each file of one drop as its own
// event between a drop-begin and a drop-complete event.
#pragma once

union SDL_Event;

struct FileDrops
{
    bool takeNext = true;

    // Only the first file of a drop becomes pendingOpenPath; a later drop
    // replaces a path that no frame has taken yet. Frees the event's text.
    void Handle(const SDL_Event& event);
};
