// Dear ImGui cannot go on without memory it asks for: it takes a failed
// allocation for memory it got. So its allocations come from the system, or,
// when the system has none left, out of a reserve kept from the start.
#pragma once

#include <cstddef>

class MemoryReserve
{
public:
    MemoryReserve() = default;
    // Gives the reserve back and Dear ImGui's allocations to the system alone.
    ~MemoryReserve();
    MemoryReserve(const MemoryReserve&) = delete;
    MemoryReserve& operator=(const MemoryReserve&) = delete;

    // From AppInit, once the UI context exists: makes the reserve, and Dear
    // ImGui allocates through it.
    void Keep();
    // At the end of a frame: whether the reserve was given up since the last
    // frame (memory ran out in the middle of Dear ImGui's work, which went on);
    // the reserve is made again when the system has the memory for it.
    bool Spent();

private:
    static void* Allocate(size_t size, void* reserve);
    static void Free(void* memory, void* reserve);

    void* block_ = nullptr;
    bool spent_ = false;
};
