#include "shell.h"

#include <utility>

void AttachShell(ImGuiIO& io, Shell& shell) { io.UserData = &shell; }

Shell& CurrentShell()
{
    Shell* shell = ImGui::GetCurrentContext() ? static_cast<Shell*>(ImGui::GetIO().UserData) : nullptr;
    IM_ASSERT(shell && "AttachShell first");
    return *shell;
}

Platform& CurrentPlatform() { return CurrentShell().platform; }

void SetPlatform(Platform platform) { CurrentPlatform() = std::move(platform); }
