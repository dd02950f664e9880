// Keyboard shortcuts decided from the order of the key events a frame
// applied, not from the keys' state at its end. A slow frame can take a
// letter's release and Control's release together; what counts is which of
// them came first, as the hand did it.
#pragma once

#include <initializer_list>

#include "imgui.h"

enum class KeyEdge
{
    Press,
    Release,
};

// Whether `key` went down (Press) or up (Release) in this frame at a moment
// when every key of `held` was down and no key of `notHeld` was. Keys may be
// named keys (ImGuiKey_LeftCtrl: only the left Control) or modifiers
// (ImGuiMod_Ctrl: either Control). Call between NewFrame and EndFrame.
bool KeyEdgeWhile(ImGuiKey key, KeyEdge edge, std::initializer_list<ImGuiKey> held,
                  std::initializer_list<ImGuiKey> notHeld = {});
