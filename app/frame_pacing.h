// When the frame loop draws. A frame costs work and, under software OpenGL,
// a good part of a core, so the loop draws only when something happened or
// is moving: at once for every event and for the frame after it (hover and
// release states settle), continuously while a button is held or the UI is
// still settling, and at the moments a blinking caret or timed work needs.
// Otherwise it waits for the next event. The platform loops ask this after
// each frame and wait as told.
#pragma once

#include <chrono>

// What the frame just built asks of the next ones.
struct FrameDemand
{
    bool busy = false;       // something moves or settles: draw again at once
    bool caretBlinks = false; // a text field has the keyboard
    std::chrono::milliseconds untilCaretToggle{0};
    std::chrono::milliseconds untilTimedWork = std::chrono::milliseconds::max(); // the recovery copy
};

constexpr int kWaitForever = -1;

// The loop, on both platforms:
//   take the events; if DrawNow: build and show a frame, then FrameDone;
//   then wait for an event for at most WaitMilliseconds.
struct FramePacing
{
    using Clock = std::chrono::steady_clock;

    // Frames owed without waiting: the first ones, then each event's and the one after it.
    int framesOwed = 2;
    // When a frame is due without an event; the most: never.
    Clock::time_point due = Clock::time_point::max();

    // Whether to draw now, after the loop took `events` events that need a frame.
    bool DrawNow(int events, Clock::time_point now);
    // A frame was shown; `demand` is what it asks of the next ones.
    void FrameDone(const FrameDemand& demand, Clock::time_point now);
    // How long the loop may wait for an event: 0 not at all, kWaitForever no limit.
    int WaitMilliseconds(Clock::time_point now) const;
};

// The demand of the frame just built, from Dear ImGui's state, the editor's
// and the recovery copy's. Between frames, with the UI context current.
FrameDemand CurrentFrameDemand();
