/*
 * Asks for the dropped path's length first, then copies it into a string of that size.
 */
#include "file_drops.h"

#include <string>

std::filesystem::path DroppedFiles::First() const
{
    if (DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) == 0)
        return {};
    const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
    if (length == 0)
        return {};
    // One extra place for the terminating zero.
    std::wstring name(length + 1, L'\0');
    const UINT copied = DragQueryFileW(drop, 0, name.data(), length + 1);
    name.resize(copied);
    return std::filesystem::path(name);
}
