// Waiting for the next event between frames, and waking that wait from
// another thread.
#pragma once

#include <mutex>

// Sleeps until an event comes, or for at most `milliseconds` (kWaitForever
// of frame_pacing.h: no limit, 0: not at all). The event stays queued.
void WaitForEvent(int milliseconds);

// Ends the loop's wait from another thread (the quit watch's), while SDL's
// event queue is up: SetReady(true) once SDL is initialised, false before it quits.
class LoopWaker
{
public:
    void Wake();
    void SetReady(bool ready);

private:
    std::mutex mutex_;
    bool ready_ = false;
};
