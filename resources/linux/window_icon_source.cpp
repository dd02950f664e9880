// Build-time tool: writes the window icon as C++ source, every size drawn
// once here so that the program's start does not draw it.
//
//   pelmora-window-icon OUTPUT.cpp
//
// The data is what X11's _NET_WM_ICON takes: for each size, its width and
// height, then its pixels as ARGB, one long each (see window_icon_data.h).
#include <cstdio>
#include <fstream>
#include <vector>

#include "icon.h"
#include "window_icon_data.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: pelmora-window-icon OUTPUT.cpp\n");
        return 2;
    }
    std::vector<unsigned long> data;
    for (int size : kWindowIconSizes)
    {
        const std::vector<uint8_t> rgba = RenderIcon(size);
        data.push_back(static_cast<unsigned long>(size));
        data.push_back(static_cast<unsigned long>(size));
        for (size_t i = 0; i < rgba.size(); i += 4)
            data.push_back(static_cast<unsigned long>(rgba[i + 3]) << 24 | static_cast<unsigned long>(rgba[i]) << 16 |
                           static_cast<unsigned long>(rgba[i + 1]) << 8 | rgba[i + 2]);
    }
    std::ofstream out(argv[1], std::ios::trunc);
    out << "// Drawn at build time by pelmora-window-icon from RenderIcon.\n#include \"window_icon_data.h\"\n\n"
        << "const unsigned long kWindowIconData[] = {\n";
    for (size_t i = 0; i < data.size(); ++i)
        out << "0x" << std::hex << data[i] << (i + 1 < data.size() ? (i % 12 == 11 ? ",\n" : ",") : "\n");
    out << "};\nconst size_t kWindowIconLength = " << std::dec << data.size() << ";\n";
    out.close();
    if (!out.good())
    {
        std::fprintf(stderr, "pelmora-window-icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
