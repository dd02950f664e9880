// Build-time tool: writes the application icon as the PNG files of a hicolor
// icon theme, drawn by the same code as the window icon.
//
//   pelmora-icon-files FOLDER NAME
//
// writes FOLDER/SIZExSIZE/apps/NAME.png for every size desktops look for.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "icon.h"
#include "png_image.h"

namespace fs = std::filesystem;

namespace {

const int kSizes[] = {16, 24, 32, 48, 64, 128, 256};

bool WriteIcon(const fs::path& folder, const std::string& name, int size)
{
    const std::vector<uint8_t> pixels = RenderIcon(size);
    const std::string png = EncodePng(pixels.data(), size, size);
    const fs::path apps = folder / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    std::error_code error;
    fs::create_directories(apps, error);
    std::ofstream out(apps / (name + ".png"), std::ios::binary | std::ios::trunc);
    out << png;
    out.close();
    return !png.empty() && !error && out.good();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: pelmora-icon-files FOLDER NAME\n");
        return 2;
    }
    for (int size : kSizes)
        if (!WriteIcon(argv[1], argv[2], size))
        {
            std::fprintf(stderr, "pelmora-icon-files: cannot write the %d px icon into %s\n", size, argv[1]);
            return 1;
        }
    return 0;
}
