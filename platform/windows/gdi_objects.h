// GDI objects that are given back when they go.
#pragma once

#include <windows.h>

// A memory device context compatible with the screen.
struct MemoryDC
{
    HDC dc = CreateCompatibleDC(nullptr);
    MemoryDC() = default;
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
    ~MemoryDC()
    {
        if (dc)
            DeleteDC(dc);
    }
};

struct GdiFont
{
    HFONT handle;
    ~GdiFont()
    {
        if (handle)
            DeleteObject(handle);
    }
};

// While selected into a device context a font cannot be deleted.
struct Selection
{
    HDC dc;
    HGDIOBJ previous;
    ~Selection()
    {
        if (previous)
            SelectObject(dc, previous);
    }
};

// A font made for `dc` and selected into it while this lives; no font when
// GDI made none.
struct SelectedFont
{
    GdiFont font;
    Selection selection;
    SelectedFont(HDC dc, HFONT made) : font{made}, selection{dc, made ? SelectObject(dc, made) : nullptr} {}
};
