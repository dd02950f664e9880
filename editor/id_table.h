// A table of object ids (pins, nodes or links), each with a number of the
// caller's own (a place in a list), for per-frame questions ("is this pin
// linked?", "where is this node?"): filled in one pass, asked in constant
// time, and its storage is kept between fillings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class IdTable
{
public:
    static constexpr uint32_t kNone = UINT32_MAX;

    // Empties the table, sized for `count` ids (it grows past that if needed).
    void Reset(size_t count);
    // Id 0 names nothing and is never stored; an id given twice keeps its first value.
    void Insert(uint64_t id, uint32_t value = 0);
    bool Contains(uint64_t id) const { return Find(id) != kNone; }
    // The id's value, or kNone.
    uint32_t Find(uint64_t id) const;

private:
    struct Slot
    {
        uint64_t id = 0; // 0 marks a free slot
        uint32_t value = 0;
    };
    size_t SlotOf(uint64_t id) const;
    void Grow();

    std::vector<Slot> slots_; // open addressing; size is a power of two
    size_t mask_ = 0;
    size_t count_ = 0;
};
