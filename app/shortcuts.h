// Keyboard shortcuts decided from the order of the key events a frame
// applied, not from the keys' state at its end. A slow frame can take a
// letter's release and Control's release together; what counts is which of
// them came first, as the hand did it.
#pragma once

#include "imgui.h"

// Whether `key` was released in this frame at a moment when `held` was down.
// Call between NewFrame and EndFrame.
bool ReleasedWhileHeld(ImGuiKey key, ImGuiKey held);
