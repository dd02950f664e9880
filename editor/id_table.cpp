#include "id_table.h"

#include <algorithm>

void IdTable::Reset(size_t count)
{
    // At most half full, so probes stay short.
    size_t size = 16;
    while (size < count * 2)
        size *= 2;
    if (slots_.size() != size)
        slots_.assign(size, Slot());
    else
        std::fill(slots_.begin(), slots_.end(), Slot());
    mask_ = size - 1;
    count_ = 0;
}

void IdTable::Grow()
{
    std::vector<Slot> old;
    old.swap(slots_);
    Reset(old.size());
    for (const Slot& slot : old)
        if (slot.id != 0)
            Insert(slot.id, slot.value);
}

size_t IdTable::SlotOf(uint64_t id) const
{
    // Fibonacci hashing spreads consecutive ids across the table.
    return static_cast<size_t>((id * 0x9E3779B97F4A7C15ull) >> 32) & mask_;
}

void IdTable::Insert(uint64_t id, uint32_t value)
{
    if (id == 0)
        return;
    if ((count_ + 1) * 2 > slots_.size())
        Grow();
    for (size_t slot = SlotOf(id);; slot = (slot + 1) & mask_)
    {
        if (slots_[slot].id == id)
            return;
        if (slots_[slot].id == 0)
        {
            slots_[slot] = Slot{id, value};
            ++count_;
            return;
        }
    }
}

uint32_t IdTable::Find(uint64_t id) const
{
    if (id == 0 || slots_.empty())
        return kNone;
    for (size_t slot = SlotOf(id);; slot = (slot + 1) & mask_)
    {
        if (slots_[slot].id == id)
            return slots_[slot].value;
        if (slots_[slot].id == 0)
            return kNone;
    }
}
