// Keyboard shortcuts decided from the order of the key events a frame
// applied, not from the keys' state at its end. A slow frame can take a
// letter's press and Control's release together, and a quick chord can let
// go of Control before the letter; what counts is the order the hand did
// them in.
#pragma once

#include "imgui.h"

struct KeyRelease
{
    bool released = false; // the key came up, with `held` down when it went down or came up
    bool shift = false;    // Shift was down when it went down
};

// Whether `key` was released in this frame and `held` was down either when
// it went down or when it came up: once per press, however quick the chord.
// Call between NewFrame and EndFrame, every frame, inside the same window
// (which keeps what the key's press saw until its release).
KeyRelease ReleasedAfterPressWithHeld(ImGuiKey key, ImGuiKey held);

struct ControlPress
{
    bool pressed = false; // the key went down while either Control was, without Alt or Super
    bool shift = false;   // Shift was down at that moment
};

// Whether `key` went down in this frame as part of a Control chord.
ControlPress PressedWithControl(ImGuiKey key);
