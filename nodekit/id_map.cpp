// Id map: open addressing with linear probing, kept under 75 % full.
#include "nodekit_internal.h"

namespace nodekit {

namespace {

inline size_t HashId(uint64_t key)
{
    // splitmix64 finaliser: callers' ids are often small consecutive numbers.
    key ^= key >> 30;
    key *= 0xbf58476d1ce4e5b9ull;
    key ^= key >> 27;
    key *= 0x94d049bb133111ebull;
    key ^= key >> 31;
    return static_cast<size_t>(key);
}

} // namespace

int IdMap::Find(uint64_t key) const
{
    if (slots.empty() || key == 0)
        return -1;
    const size_t mask = slots.size() - 1;
    for (size_t i = HashId(key) & mask;; i = (i + 1) & mask)
    {
        const Slot& slot = slots[i];
        if (slot.key == key)
            return slot.value;
        if (slot.key == 0)
            return -1;
    }
}

void IdMap::Insert(uint64_t key, int value)
{
    IM_ASSERT(key != 0);
    if ((static_cast<size_t>(count) + 1) * 4 > slots.size() * 3)
        Grow();
    const size_t mask = slots.size() - 1;
    size_t i = HashId(key) & mask;
    while (slots[i].key != 0)
        i = (i + 1) & mask;
    slots[i].key = key;
    slots[i].value = value;
    ++count;
}

void IdMap::Erase(uint64_t key)
{
    if (slots.empty() || key == 0)
        return;
    const size_t mask = slots.size() - 1;
    size_t i = HashId(key) & mask;
    while (slots[i].key != key)
    {
        if (slots[i].key == 0)
            return;
        i = (i + 1) & mask;
    }
    // Backward shift: pull later entries of the run into the hole when their
    // home slot does not lie cyclically between the hole and themselves.
    size_t hole = i;
    for (size_t j = (hole + 1) & mask; slots[j].key != 0; j = (j + 1) & mask)
    {
        const size_t home = HashId(slots[j].key) & mask;
        const bool homeBetween = (hole <= j) ? (hole < home && home <= j) : (hole < home || home <= j);
        if (!homeBetween)
        {
            slots[hole] = slots[j];
            hole = j;
        }
    }
    slots[hole] = Slot();
    --count;
}

void IdMap::Clear()
{
    slots.clear();
    count = 0;
}

void IdMap::Grow()
{
    std::vector<Slot> old;
    old.swap(slots);
    slots.assign(old.empty() ? 64 : old.size() * 2, Slot());
    count = 0;
    for (const Slot& slot : old)
        if (slot.key != 0)
            Insert(slot.key, slot.value);
}

} // namespace nodekit
