// PNG files of RGBA pictures: the desktop icons and the pictures of graphs.
#pragma once

#include <cstdint>
#include <string>

// The PNG file of `width` × `height` pixels, row by row from the top, each
// packed as R, G, B, A bytes; empty when it cannot be encoded.
std::string EncodePng(const uint8_t* rgba, int width, int height);
