// Uniform grid over the canvas for hover, hit tests and box selection.
#include <cmath>

#include "nodekit_internal.h"

namespace nodekit {

namespace {

// The casts through uint32_t keep a negative y from sign-extending over the half that holds x. The
// key would be 0 only for INT_MIN in both coordinates, which CellCoord's clamp rules out.
inline uint64_t CellKey(int x, int y)
{
    // Never 0: the id map reserves it for empty slots.
    return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32 | static_cast<uint32_t>(y)) ^ 0x8000000080000000ull;
}

inline int CellCoord(float v)
{
    // Floor, not truncation, so that slightly negative positions fall in cell -1 instead of
    // sharing cell 0.
    const float c = std::floor(v / SpatialGrid::CellSize);
    return static_cast<int>(ImClamp(c, -1.0e9f, 1.0e9f));
}

// Fills the gap with the last element, so the order within a bucket is not kept.
void EraseItem(std::vector<int>& bucket, int item)
{
    for (size_t i = 0; i < bucket.size(); ++i)
        if (bucket[i] == item)
        {
            bucket[i] = bucket.back();
            bucket.pop_back();
            return;
        }
}

} // namespace

GridCells SpatialGrid::CellsOf(const ImRect& rect)
{
    GridCells cells;
    cells.x0 = CellCoord(rect.Min.x);
    cells.y0 = CellCoord(rect.Min.y);
    cells.x1 = CellCoord(rect.Max.x);
    cells.y1 = CellCoord(rect.Max.y);
    // Both ends count: cells -1 to 2 make 4. Clamped coordinates can span about 2e9 cells per
    // axis, hence 64 bits.
    const int64_t span = (static_cast<int64_t>(cells.x1) - cells.x0 + 1) * (static_cast<int64_t>(cells.y1) - cells.y0 + 1);
    cells.oversized = span > MaxCellsPerItem;
    return cells;
}

// Creates the bucket on first use. Use the reference before the next call, which may grow buckets.
std::vector<int>& SpatialGrid::Bucket(int x, int y)
{
    const uint64_t key = CellKey(x, y);
    int index = cellIndex.Find(key);
    if (index < 0)
    {
        index = static_cast<int>(buckets.size());
        buckets.emplace_back();
        cellIndex.Insert(key, index);
    }
    return buckets[index];
}

const std::vector<int>* SpatialGrid::FindBucket(int x, int y) const
{
    const int index = cellIndex.Find(CellKey(x, y));
    return index < 0 ? nullptr : &buckets[index];
}

// Needs the cells the item was last filed under, not those of its current rectangle.
void SpatialGrid::Remove(int item, GridCells& cells)
{
    if (cells.oversized)
        EraseItem(oversized, item);
    else
        for (int y = cells.y0; y <= cells.y1; ++y)
            for (int x = cells.x0; x <= cells.x1; ++x)
                EraseItem(Bucket(x, y), item);
    cells = GridCells();
}

void SpatialGrid::Update(int item, GridCells& cells, const ImRect& rect)
{
    const GridCells next = CellsOf(rect);
    // Oversized items share one list, so their coordinates do not matter here.
    if (next.oversized == cells.oversized && (next.oversized || (next.x0 == cells.x0 && next.y0 == cells.y0 && next.x1 == cells.x1 && next.y1 == cells.y1)))
        return;
    Remove(item, cells);
    if (next.oversized)
        oversized.push_back(item);
    else
        for (int y = next.y0; y <= next.y1; ++y)
            for (int x = next.x0; x <= next.x1; ++x)
                Bucket(x, y).push_back(item);
    cells = next;
}

// GridCells held by items are untouched; unless they are reset too, Update may see no change and
// add nothing.
void SpatialGrid::Clear()
{
    cellIndex.Clear();
    buckets.clear();
    oversized.clear();
}

} // namespace nodekit
