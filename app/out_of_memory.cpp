#include "out_of_memory.h"

#include <cstdlib>

#include "imgui.h"
#include "platform.h"
#include "recovery_copy.h"

void ReportOutOfMemory()
{
    RequestRecoveryCopy();
    // A canvas that runs out in frame after frame is told of once, not in a
    // box after every frame: the menus still work, so the graph can be saved.
    static int lastFrame = -2;
    const int frame = ImGui::GetCurrentContext() ? ImGui::GetFrameCount() : -2;
    const bool again = frame == lastFrame || frame == lastFrame + 1;
    lastFrame = frame;
    const Platform& platform = CurrentPlatform();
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

namespace {

constexpr size_t kReserveSize = size_t(32) << 20;

struct MemoryReserve
{
    void* block = nullptr;
    bool spent = false;
};

MemoryReserve& Reserve()
{
    static MemoryReserve reserve;
    return reserve;
}

void* Allocate(size_t size, void*)
{
    void* memory = std::malloc(size);
    MemoryReserve& reserve = Reserve();
    if (!memory && reserve.block)
    {
        std::free(reserve.block);
        reserve.block = nullptr;
        reserve.spent = true;
        memory = std::malloc(size);
    }
    return memory;
}

void Free(void* memory, void*) { std::free(memory); }

} // namespace

void KeepMemoryReserve()
{
    MemoryReserve& reserve = Reserve();
    if (!reserve.block)
        reserve.block = std::malloc(kReserveSize);
    // The same memory as Dear ImGui's own functions: what they allocated may be freed here.
    ImGui::SetAllocatorFunctions(Allocate, Free);
}

bool MemoryReserveSpent()
{
    MemoryReserve& reserve = Reserve();
    if (!reserve.block)
        reserve.block = std::malloc(kReserveSize);
    const bool spent = reserve.spent;
    reserve.spent = false;
    return spent;
}
