/*
 * Keeps a pointer to the caller's Shell in the UI context's UserData, and reaches the desktop and
 * its clock through that pointer.
 */
#include "shell.h"

#include <ctime>
#include <utility>

#include "time_text.h"

void AttachShell(ImGuiIO& io, Shell& shell) { io.UserData = &shell; }

Shell& CurrentShell()
{
    // ImGui::GetIO needs a current context, so that is tested first.
    Shell* shell = ImGui::GetCurrentContext() ? static_cast<Shell*>(ImGui::GetIO().UserData) : nullptr;
    IM_ASSERT(shell && "AttachShell first");
    return *shell;
}

Platform& CurrentPlatform() { return CurrentShell().platform; }

void SetPlatform(Platform platform) { CurrentPlatform() = std::move(platform); }

std::string TimeOfDayText()
{
    const Platform& platform = CurrentPlatform();
    return LocalTimeText(platform.now ? platform.now() : std::time(nullptr), kTimeOfDayFormat);
}
