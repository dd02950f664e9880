// Id map: open addressing with linear probing, kept under 75 % full, keys
// and values in lists of their own so a slot costs 12 bytes, not 16.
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
    if (keys.empty() || key == 0)
        return -1;
    const size_t mask = keys.size() - 1;
    for (size_t i = HashId(key) & mask;; i = (i + 1) & mask)
    {
        if (keys[i] == key)
            return values[i];
        if (keys[i] == 0)
            return -1;
    }
}

void IdMap::Insert(uint64_t key, int value)
{
    IM_ASSERT(key != 0);
    if ((static_cast<size_t>(count) + 1) * 4 > keys.size() * 3)
        Grow();
    const size_t mask = keys.size() - 1;
    size_t i = HashId(key) & mask;
    while (keys[i] != 0)
        i = (i + 1) & mask;
    keys[i] = key;
    values[i] = value;
    ++count;
}

void IdMap::Erase(uint64_t key)
{
    if (keys.empty() || key == 0)
        return;
    const size_t mask = keys.size() - 1;
    size_t i = HashId(key) & mask;
    while (keys[i] != key)
    {
        if (keys[i] == 0)
            return;
        i = (i + 1) & mask;
    }
    // Backward shift: pull later entries of the run into the hole when their
    // home slot does not lie cyclically between the hole and themselves.
    size_t hole = i;
    for (size_t j = (hole + 1) & mask; keys[j] != 0; j = (j + 1) & mask)
    {
        const size_t home = HashId(keys[j]) & mask;
        const bool homeBetween = (hole <= j) ? (hole < home && home <= j) : (hole < home || home <= j);
        if (!homeBetween)
        {
            keys[hole] = keys[j];
            values[hole] = values[j];
            hole = j;
        }
    }
    keys[hole] = 0;
    values[hole] = -1;
    --count;
}

void IdMap::Clear()
{
    keys.clear();
    values.clear();
    count = 0;
}

void IdMap::Grow()
{
    std::vector<uint64_t> oldKeys;
    std::vector<int> oldValues;
    oldKeys.swap(keys);
    oldValues.swap(values);
    const size_t size = oldKeys.empty() ? 64 : oldKeys.size() * 2;
    keys.assign(size, 0);
    values.assign(size, -1);
    count = 0;
    for (size_t i = 0; i < oldKeys.size(); ++i)
        if (oldKeys[i] != 0)
            Insert(oldKeys[i], oldValues[i]);
}

} // namespace nodekit
