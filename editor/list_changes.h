// What changed between two versions of a list whose elements carry unique
// ids, and the passes that take elements out of a list and put them back in
// at their places. Each costs one pass over the list.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

constexpr size_t kNowhere = SIZE_MAX;

// For each element of `now`, the place of the same element in `before`, or
// kNowhere. Places only grow, so what both hold keeps its order; an element
// that changed places counts as gone and come. `sameAtEnds`, a quicker test
// that never says two different elements are the same, finds what both
// start and end with; `same` the rest.
template <typename Before, typename Now, typename Same, typename SameAtEnds>
std::vector<size_t> Match(const std::vector<Before>& before, const std::vector<Now>& now, Same same, SameAtEnds sameAtEnds)
{
    std::vector<size_t> match(now.size(), kNowhere);
    size_t common = 0;
    while (common < before.size() && common < now.size() && sameAtEnds(before[common], now[common]))
    {
        match[common] = common;
        ++common;
    }
    if (common == now.size() && common == before.size())
        return match;
    // The same at the end: an edit in the middle costs what it changed.
    size_t tail = 0;
    while (tail < before.size() - common && tail < now.size() - common &&
           sameAtEnds(before[before.size() - 1 - tail], now[now.size() - 1 - tail]))
    {
        match[now.size() - 1 - tail] = before.size() - 1 - tail;
        ++tail;
    }
    const size_t beforeEnd = before.size() - tail, nowEnd = now.size() - tail;
    // The rest by id: sorted once, then looked up by halving.
    std::vector<std::pair<uint64_t, size_t>> places;
    places.reserve(beforeEnd - common);
    for (size_t i = common; i < beforeEnd; ++i)
        places.emplace_back(before[i].id, i);
    std::sort(places.begin(), places.end());
    size_t next = common;
    for (size_t i = common; i < nowEnd; ++i)
    {
        auto found = std::lower_bound(places.begin(), places.end(), std::make_pair(now[i].id, size_t(0)));
        for (; found != places.end() && found->first == now[i].id; ++found)
            if (found->second >= next && same(before[found->second], now[i]))
            {
                match[i] = found->second;
                next = found->second + 1;
                break;
            }
    }
    return match;
}

template <typename Before, typename Now, typename Same>
std::vector<size_t> Match(const std::vector<Before>& before, const std::vector<Now>& now, Same same)
{
    return Match(before, now, same, same);
}

// The places in `before` that `match` leaves out, and the places in `now` it found nowhere.
inline void Unmatched(const std::vector<size_t>& match, size_t beforeSize, std::vector<size_t>& gone,
               std::vector<size_t>& come)
{
    std::vector<bool> kept(beforeSize, false);
    for (size_t i = 0; i < match.size(); ++i)
    {
        if (match[i] == kNowhere)
            come.push_back(i);
        else
            kept[match[i]] = true;
    }
    for (size_t i = 0; i < beforeSize; ++i)
        if (!kept[i])
            gone.push_back(i);
}

// Takes the elements at `places` (ascending) out of `list`, in one pass.
template <typename T> std::vector<T> Extract(std::vector<T>& list, const std::vector<size_t>& places)
{
    std::vector<T> taken;
    if (places.empty())
        return taken;
    taken.reserve(places.size());
    size_t write = places.front(), next = 0;
    for (size_t read = places.front(); read < list.size(); ++read)
    {
        if (next < places.size() && places[next] == read)
        {
            taken.push_back(std::move(list[read]));
            ++next;
        }
        else
            list[write++] = std::move(list[read]);
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(write), list.end());
    return taken;
}

// Puts `items` into `list` so that they land at `places` (ascending), in one pass.
template <typename T> void Insert(std::vector<T>& list, const std::vector<size_t>& places, std::vector<T> items)
{
    if (places.empty())
        return;
    size_t read = list.size();
    list.resize(list.size() + items.size());
    size_t write = list.size(), k = items.size();
    while (k > 0)
    {
        --write;
        if (places[k - 1] == write)
            list[write] = std::move(items[--k]);
        else
            list[write] = std::move(list[--read]);
    }
}

template <typename T> std::vector<T> Copies(const std::vector<T>& list, const std::vector<size_t>& places)
{
    std::vector<T> copies;
    copies.reserve(places.size());
    for (size_t place : places)
        copies.push_back(list[place]);
    return copies;
}
