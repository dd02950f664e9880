// --render on Windows: the graph drawn through WGL on a window that is never
// shown, into a framebuffer object of the picture's size, written as a PNG.
#pragma once

#include <iosfwd>

#include "command_line.h"

// Draws `request.files[0]` at `request.width` × `request.height` into
// `request.output`; 0 on success, 1 (with the reason on `err`) otherwise.
int RenderGraphPicture(const CommandLine& request, std::ostream& err);
