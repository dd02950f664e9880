#include "system_font.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <vector>
#include <cstring>

#include "gdi_objects.h"
#include "wide_text.h"

namespace {

// The file is the same at every size: GDI is asked for a character height of
// 16 pixels, the menu font's.
constexpr int kCharacterHeight = 16;

uint32_t BigEndian(const std::vector<unsigned char>& bytes, size_t at)
{
    if (at + 4 > bytes.size())
        return 0;
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

// What GetFontData gives for one table (0: the face's file from its header on).
std::vector<unsigned char> FontTable(HDC dc, DWORD table)
{
    const DWORD size = GetFontData(dc, table, 0, nullptr, 0);
    if (size == GDI_ERROR || size == 0)
        return {};
    std::vector<unsigned char> bytes(size, 0);
    if (GetFontData(dc, table, 0, bytes.data(), size) == GDI_ERROR)
        return {};
    return bytes;
}

// GDI's spelling of a table tag: its four letters in file order, read little-endian.
constexpr DWORD Tag(const char (&name)[5])
{
    return DWORD(uint8_t(name[0])) | DWORD(uint8_t(name[1])) << 8 | DWORD(uint8_t(name[2])) << 16 |
           DWORD(uint8_t(name[3])) << 24;
}

// The face of a collection whose naming table is `names`; -1 when none is.
int FaceInCollection(const std::vector<unsigned char>& collection, const std::vector<unsigned char>& names)
{
    const uint32_t faces = BigEndian(collection, 8);
    for (uint32_t i = 0; i < faces && i < 256; ++i)
    {
        const size_t face = BigEndian(collection, 12 + 4 * size_t(i));
        const size_t tables = face + 6 <= collection.size() ? (collection[face + 4] << 8 | collection[face + 5]) : 0;
        for (size_t t = 0; t < tables; ++t)
        {
            const size_t record = face + 12 + 16 * t;
            if (record + 16 > collection.size() || std::memcmp(&collection[record], "name", 4) != 0)
                continue;
            const size_t at = BigEndian(collection, record + 8), size = BigEndian(collection, record + 12);
            if (size == names.size() && at + size <= collection.size() &&
                std::equal(names.begin(), names.end(), collection.begin() + static_cast<std::ptrdiff_t>(at)))
                return static_cast<int>(i);
        }
    }
    return -1;
}

// The whole file of a font GDI made: of a collection, the whole collection
// and the face's place in it (GDI places a face's tables as in the whole file).
FontBytes BytesOf(HFONT handle)
{
    FontBytes font;
    const MemoryDC memory;
    const SelectedFont selected(memory.dc, handle);
    if (!memory.dc || !handle)
        return font;
    std::vector<unsigned char> collection = FontTable(memory.dc, Tag("ttcf"));
    if (collection.empty())
    {
        font.data = FontTable(memory.dc, 0); // table 0 at offset 0: the whole file
        return font;
    }
    const int face = FaceInCollection(collection, FontTable(memory.dc, Tag("name")));
    if (face >= 0)
    {
        font.data = std::move(collection);
        font.faceIndex = face;
    }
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
