/*
 * Stores ids in a hash table with linear probing, where Insert and Contains walk the same slots
 * from SlotOf until they meet the id or a free slot.
 */
#include "pin_id_set.h"

#include <algorithm>

void PinIdSet::Reset(size_t count)
{
    // At most half full, so probes stay short.
    size_t size = 16;
    // A count of 8 keeps 16 slots; 9 needs 32.
    while (size < count * 2)
        size *= 2;
    if (slots_.size() != size)
        slots_.assign(size, 0);
    else
        std::fill(slots_.begin(), slots_.end(), 0);
    mask_ = size - 1;
    count_ = 0;
}

void PinIdSet::Grow()
{
    std::vector<uint64_t> old;
    old.swap(slots_);
    // Passing the old slot count as the id count doubles the table; an empty one gets 16 slots.
    Reset(old.size());
    for (uint64_t id : old)
        if (id != 0)
            Insert(id);
}

size_t PinIdSet::SlotOf(uint64_t id) const
{
    // Fibonacci hashing spreads consecutive ids across the table.
    return static_cast<size_t>((id * 0x9E3779B97F4A7C15ull) >> 32) & mask_;
}

void PinIdSet::Insert(uint64_t id)
{
    if (id == 0)
        return;
    // Keeps free slots in the table, without which the probe loops would not end for an absent id.
    if ((count_ + 1) * 2 > slots_.size())
        Grow();
    for (size_t slot = SlotOf(id);; slot = (slot + 1) & mask_)
    {
        if (slots_[slot] == id)
            return;
        if (slots_[slot] == 0)
        {
            slots_[slot] = id;
            ++count_;
            return;
        }
    }
}

bool PinIdSet::Contains(uint64_t id) const
{
    if (id == 0 || slots_.empty())
        return false;
    for (size_t slot = SlotOf(id);; slot = (slot + 1) & mask_)
    {
        if (slots_[slot] == id)
            return true;
        if (slots_[slot] == 0)
            return false;
    }
}
