// The icon group "IDI_ICON1" that the window class shows: linked into this
// test program exactly as into pelmora.exe.
#include <windows.h>

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

namespace {

#pragma pack(push, 2)
// The 2-byte packing matters here: the fields add up to 14 bytes, and default alignment would pad
// the struct to 16, so every entry after the first would be read from the wrong place.
struct GroupIconEntry
{
    BYTE width; // 0 stands for 256
    BYTE height;
    BYTE colorCount;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytesInRes;
    WORD id;
};
struct GroupIconHeader
{
    WORD reserved;
    WORD type;
    WORD count;
};
#pragma pack(pop)

TEST(IconResourceTest, SevenSizesOf32BitsFrom256Down)
{
    const HRSRC found = FindResourceW(nullptr, L"IDI_ICON1", MAKEINTRESOURCEW(14)); // RT_GROUP_ICON
    ASSERT_NE(found, nullptr);
    const auto* header = static_cast<const GroupIconHeader*>(LockResource(LoadResource(nullptr, found)));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->type, 1);
    // The entries follow the 6-byte header directly.
    const auto* entries = reinterpret_cast<const GroupIconEntry*>(header + 1);
    std::vector<int> sizes;
    for (int i = 0; i < header->count; ++i)
    {
        sizes.push_back(entries[i].width == 0 ? 256 : entries[i].width);
        EXPECT_EQ(entries[i].width, entries[i].height);
        EXPECT_EQ(entries[i].bitCount, 32);
    }
    // Comparing whole vectors checks the order of the entries as well as their number and sizes.
    EXPECT_EQ(sizes, (std::vector<int>{256, 128, 64, 48, 32, 24, 16}));

    // Windows reads the images: each size loads as a 32-bit colour bitmap of that size.
    for (int size : sizes)
    {
        // Names the size in any failure message from this pass of the loop.
        SCOPED_TRACE(size);
        const HICON icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"IDI_ICON1", IMAGE_ICON, size, size, 0));
        ASSERT_NE(icon, nullptr);
        ICONINFO info = {};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP colour = {};
        ASSERT_NE(GetObjectW(info.hbmColor, sizeof(colour), &colour), 0);
        EXPECT_EQ(colour.bmWidth, size);
        EXPECT_EQ(colour.bmHeight, size);
        EXPECT_EQ(colour.bmBitsPixel, 32);
        // GetIconInfo creates both bitmaps for the caller, so they are deleted separately from the
        // icon.
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
    // The ANSI call must find the same named resource. LoadIcon returns a shared icon, which is
    // not to be destroyed.
    EXPECT_NE(LoadIconA(GetModuleHandleA(nullptr), "IDI_ICON1"), nullptr);
}

} // namespace
