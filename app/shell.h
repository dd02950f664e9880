// One run of the shell, besides its process-wide state (shell_state.h): the
// desktop it runs on, its fonts and their scale, its recovery copies and the
// memory Dear ImGui falls back on. main() owns it, as a test does, and hangs
// it on the UI context before AppInit; the shell's parts find it there for as
// long as that context lives, as Dear ImGui's back-ends find their data.
#pragma once

#include <memory>
#include <string>

#include "imgui.h"
#include "memory_reserve.h"
#include "platform.h"
#include "recovery_copy.h"
#include "ui_fonts.h"

// The fonts of the UI context AppInit set up, and the scale they are made for.
struct UiLook
{
    std::unique_ptr<UiFonts> fonts;
    float scale = 1.0f;
};

struct Shell
{
    Platform platform; // the real desktop, or a test's fake
    UiLook look;
    RecoveryCopies copies;
    MemoryReserve memory;
    int lastOutOfMemoryFrame = -2; // the frame that last told of running out
};

// Hangs `shell` on the UI context of `io`; it must outlive its use there.
void AttachShell(ImGuiIO& io, Shell& shell);
// The shell hung on the current UI context.
Shell& CurrentShell();

// The desktop in use, which main() installs on its shell and tests fake.
Platform& CurrentPlatform();
void SetPlatform(Platform platform);

// The local time of day by the desktop's clock, as in "09:05:07 PM" (kTimeOfDayFormat).
std::string TimeOfDayText();
