#include "png_image.h"

// stb's PNG writer, compiled here: nothing of it is needed at run time.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STBI_WRITE_NO_STDIO
#include "stb_image_write.h"

namespace {

void Append(void* context, void* data, int size)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

} // namespace

std::string EncodePng(const uint8_t* rgba, int width, int height)
{
    std::string png;
    if (!stbi_write_png_to_func(Append, &png, width, height, 4, rgba, width * 4))
        png.clear();
    return png;
}
