#include "system_font.h"

#include <windows.h>

#include "wide_text.h"

namespace {

struct MemoryDC
{
    HDC dc = CreateCompatibleDC(nullptr);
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
    ~Selection() { SelectObject(dc, previous); }
};

// The file is the same at every size: GDI is asked for a character height of
// 16 pixels, the menu font's.
constexpr int kCharacterHeight = 16;

// The whole file of a font GDI made.
FontBytes BytesOf(HFONT handle)
{
    FontBytes font;
    const GdiFont gdiFont{handle};
    const MemoryDC memory;
    if (!memory.dc || !gdiFont.handle)
        return font;
    const Selection selected{memory.dc, SelectObject(memory.dc, gdiFont.handle)};
    // Table 0 at offset 0: the whole file.
    const DWORD size = GetFontData(memory.dc, 0, 0, nullptr, 0);
    if (size == GDI_ERROR || size == 0)
        return font;
    font.data.assign(size, 0);
    if (GetFontData(memory.dc, 0, 0, font.data.data(), size) == GDI_ERROR)
        font.data.clear();
    return font;
}

} // namespace

FontBytes SystemFontBytes(const char* faceName)
{
    return BytesOf(CreateFontA(-kCharacterHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                               OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                               faceName));
}

FontBytes FallbackFontBytes(const std::string& faceName)
{
    const std::wstring name = WideFromUtf8(faceName);
    if (name.empty() || name.size() >= LF_FACESIZE)
        return FontBytes{};
    return BytesOf(CreateFontW(-kCharacterHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                               OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                               name.c_str()));
}
