#include "memory_reserve.h"

#include <cstdlib>

#include "imgui.h"

namespace {

constexpr size_t kReserveSize = size_t(32) << 20;

} // namespace

void* MemoryReserve::Allocate(size_t size, void* user)
{
    void* memory = std::malloc(size);
    MemoryReserve* reserve = static_cast<MemoryReserve*>(user);
    if (!memory && reserve && reserve->block_)
    {
        std::free(reserve->block_);
        reserve->block_ = nullptr;
        reserve->spent_ = true;
        memory = std::malloc(size);
    }
    return memory;
}

void MemoryReserve::Free(void* memory, void*) { std::free(memory); }

void MemoryReserve::Keep()
{
    if (!block_)
        block_ = std::malloc(kReserveSize);
    // The same memory as Dear ImGui's own functions: what they allocated may be freed here.
    ImGui::SetAllocatorFunctions(Allocate, Free, this);
}

bool MemoryReserve::Spent()
{
    if (!block_)
        block_ = std::malloc(kReserveSize);
    const bool spent = spent_;
    spent_ = false;
    return spent;
}

MemoryReserve::~MemoryReserve()
{
    ImGuiMemAllocFunc allocate = nullptr;
    ImGuiMemFreeFunc free = nullptr;
    void* user = nullptr;
    ImGui::GetAllocatorFunctions(&allocate, &free, &user);
    // Memory Dear ImGui holds may have come through Allocate: it goes on
    // allocating there, without this reserve.
    if (user == this)
        ImGui::SetAllocatorFunctions(Allocate, Free, nullptr);
    std::free(block_);
}
