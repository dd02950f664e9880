#include "id_table.h"

#include <algorithm>

void IdTable::Reset(size_t count)
{
    // At most three quarters full, so probes stay short.
    size_t size = 16;
    while (size * 3 < count * 4)
        size *= 2;
    if (slots_.size() != size)
        slots_.assign(size, Slot());
    else
        std::fill(slots_.begin(), slots_.end(), Slot());
    mask_ = size - 1;
    count_ = 0;
    wide_.clear();
}

void IdTable::Grow()
{
    std::vector<Slot> old;
    old.swap(slots_);
    std::unordered_map<uint64_t, uint32_t> wide;
    wide.swap(wide_);
    Reset(std::max<size_t>(old.size(), 12)); // twice the slots
    for (const Slot& slot : old)
        if (slot.id != 0)
        {
            slots_[Probe(slot.id)] = slot;
            ++count_;
        }
    wide_.swap(wide);
}

size_t IdTable::SlotOf(uint32_t id) const
{
    // Fibonacci hashing spreads consecutive ids across the table.
    return static_cast<size_t>((static_cast<uint64_t>(id) * 0x9E3779B97F4A7C15ull) >> 32) & mask_;
}

size_t IdTable::Probe(uint32_t id) const
{
    size_t slot = SlotOf(id);
    while (slots_[slot].id != 0 && slots_[slot].id != id)
        slot = (slot + 1) & mask_;
    return slot;
}

void IdTable::Insert(uint64_t id, uint32_t value)
{
    if (id == 0 || Contains(id))
        return;
    Set(id, value);
}

void IdTable::Set(uint64_t id, uint32_t value)
{
    if (id == 0)
        return;
    if (id > UINT32_MAX)
    {
        wide_[id] = value;
        return;
    }
    if (slots_.empty() || (count_ + 1) * 4 > slots_.size() * 3)
        Grow();
    const uint32_t key = static_cast<uint32_t>(id);
    Slot& slot = slots_[Probe(key)];
    if (slot.id == 0)
        ++count_;
    slot = Slot{key, value};
}

void IdTable::Erase(uint64_t id)
{
    if (id > UINT32_MAX)
    {
        wide_.erase(id);
        return;
    }
    if (id == 0 || slots_.empty())
        return;
    size_t hole = Probe(static_cast<uint32_t>(id));
    if (slots_[hole].id == 0)
        return;
    // Backward shift: the entries after the hole that would no longer be
    // found move up into it, so no tombstones slow later lookups down.
    for (size_t next = (hole + 1) & mask_; slots_[next].id != 0; next = (next + 1) & mask_)
    {
        const size_t home = SlotOf(slots_[next].id);
        // `next` may fill the hole unless its home lies cyclically in (hole, next].
        const bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
        if (!stays)
        {
            slots_[hole] = slots_[next];
            hole = next;
        }
    }
    slots_[hole] = Slot();
    --count_;
}

uint32_t IdTable::Find(uint64_t id) const
{
    if (id == 0)
        return kNone;
    if (id > UINT32_MAX)
    {
        const auto found = wide_.find(id);
        return found == wide_.end() ? kNone : found->second;
    }
    if (slots_.empty())
        return kNone;
    const Slot& slot = slots_[Probe(static_cast<uint32_t>(id))];
    return slot.id != 0 ? slot.value : kNone;
}
