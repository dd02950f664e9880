// Pelmora's icon: three linked nodes, two sources feeding one actor,
// rasterised at any size.
#pragma once

#include <cstdint>
#include <vector>

// size × size pixels, row by row, each packed as R, G, B, A bytes.
std::vector<uint8_t> RenderIcon(int size);
