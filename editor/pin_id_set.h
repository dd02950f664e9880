// A set of pin ids for per-frame questions ("is this pin linked?"): filled in
// one pass, asked in constant time, and its storage is kept between frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class PinIdSet
{
public:
    // Empties the set, sized for `count` ids (it grows past that if needed).
    void Reset(size_t count);
    // Id 0 names nothing and is never stored.
    void Insert(uint64_t id);
    bool Contains(uint64_t id) const;

private:
    size_t SlotOf(uint64_t id) const;
    void Grow();

    std::vector<uint64_t> slots_; // open addressing, 0 marks a free slot; size is a power of two
    size_t mask_ = 0;
    size_t count_ = 0;
};
