#include "out_of_memory.h"

#include "imgui.h"
#include "shell.h"

void ReportOutOfMemory()
{
    Shell& shell = CurrentShell();
    RequestRecoveryCopy(shell.copies);
    // A canvas that runs out in frame after frame is told of once, not in a
    // box after every frame: the menus still work, so the graph can be saved.
    int& lastFrame = shell.lastOutOfMemoryFrame;
    const int frame = ImGui::GetFrameCount();
    const bool again = frame == lastFrame || frame == lastFrame + 1;
    lastFrame = frame;
    const Platform& platform = shell.platform;
    if (again || !platform.showError || (platform.quitRequested && platform.quitRequested()))
        return;
    try
    {
        platform.showError(kOutOfMemoryMessage);
    }
    catch (const std::bad_alloc&)
    {
        // Not even the box's few bytes: the recovery copy still comes when it can.
    }
}
