// A table of object ids (pins, nodes or links), each with a number of the
// caller's own (a place in a list, a count), for per-frame questions ("is
// this pin linked?", "where is this node?"): filled in one pass or kept up
// to date entry by entry, asked in constant time, and its storage is kept
// between fillings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class IdTable
{
public:
    static constexpr uint32_t kNone = UINT32_MAX;

    // Empties the table, sized for `count` ids (it grows past that if needed).
    void Reset(size_t count);
    // Id 0 names nothing and is never stored; an id given twice keeps its first value.
    void Insert(uint64_t id, uint32_t value = 0);
    // Stores the id with this value, whether it was there or not.
    void Set(uint64_t id, uint32_t value);
    void Erase(uint64_t id);
    bool Contains(uint64_t id) const { return Find(id) != kNone; }
    // The id's value, or kNone.
    uint32_t Find(uint64_t id) const;
    size_t Size() const { return count_ + wide_.size(); }

private:
    // Ids are 32-bit values (the editor's counter and the files stop at
    // 2^31 - 1), so a slot holds the id in 32 bits: half the memory. A
    // wider id, which only a caller of its own can make, goes to `wide_`.
    struct Slot
    {
        uint32_t id = 0; // 0 marks a free slot
        uint32_t value = 0;
    };
    size_t SlotOf(uint32_t id) const;
    // The slot holding `id`, or the free slot where it would go.
    size_t Probe(uint32_t id) const;
    void Grow();

    std::vector<Slot> slots_; // open addressing; size is a power of two
    size_t mask_ = 0;
    size_t count_ = 0;
    std::unordered_map<uint64_t, uint32_t> wide_;
};
