// Writes Pelmora's icon as a Windows icon file, for the resource compiler:
//   pelmora-ico OUT.ico
// Runs on the build machine. Seven images, 256 down to 16 pixels, each
// 32 bits per pixel and drawn for its own size by RenderIcon.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "icon.h"

namespace {

const int kSizes[] = {256, 128, 64, 48, 32, 24, 16};

void Put16(std::string& out, uint32_t value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// One image as an icon resource stores it: a bitmap header giving twice the
// height (colour rows, then the mask's), the colour rows bottom-up in B, G,
// R, A order, then the 1-bit mask, set where the picture is transparent.
std::string IconImage(int size)
{
    const std::vector<uint8_t> rgba = RenderIcon(size);
    const uint32_t maskStride = static_cast<uint32_t>((size + 31) / 32 * 4);
    const uint32_t pixelBytes = static_cast<uint32_t>(size * size * 4);
    std::string image;
    Put32(image, 40); // BITMAPINFOHEADER
    Put32(image, static_cast<uint32_t>(size));
    Put32(image, static_cast<uint32_t>(size * 2));
    Put16(image, 1);  // planes
    Put16(image, 32); // bits per pixel
    Put32(image, 0);  // BI_RGB
    Put32(image, pixelBytes + maskStride * static_cast<uint32_t>(size));
    for (int i = 0; i < 4; ++i)
        Put32(image, 0); // resolution and palette: unused
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; ++x)
        {
            const uint8_t* p = &rgba[static_cast<size_t>((y * size + x) * 4)];
            image += static_cast<char>(p[2]);
            image += static_cast<char>(p[1]);
            image += static_cast<char>(p[0]);
            image += static_cast<char>(p[3]);
        }
    for (int y = size - 1; y >= 0; --y)
    {
        std::string row(maskStride, '\0');
        for (int x = 0; x < size; ++x)
            if (rgba[static_cast<size_t>((y * size + x) * 4 + 3)] == 0)
                row[static_cast<size_t>(x / 8)] = static_cast<char>(row[static_cast<size_t>(x / 8)] | (0x80 >> (x % 8)));
        image += row;
    }
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s OUT.ico\n", argv[0]);
        return 2;
    }
    const size_t count = sizeof(kSizes) / sizeof(kSizes[0]);
    std::string header;
    std::string images;
    Put16(header, 0);
    Put16(header, 1); // an icon, not a cursor
    Put16(header, static_cast<uint32_t>(count));
    const size_t dataStart = 6 + 16 * count;
    for (int size : kSizes)
    {
        const std::string image = IconImage(size);
        header += static_cast<char>(size >= 256 ? 0 : size); // 0 stands for 256
        header += static_cast<char>(size >= 256 ? 0 : size);
        header += '\0'; // no palette
        header += '\0';
        Put16(header, 1);
        Put16(header, 32);
        Put32(header, static_cast<uint32_t>(image.size()));
        Put32(header, static_cast<uint32_t>(dataStart + images.size()));
        images += image;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << header << images;
    out.close();
    if (!out)
    {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
