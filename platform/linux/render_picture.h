// --render on Linux: the graph drawn off screen, through SDL's "offscreen"
// video driver (OpenGL by EGL, no display needed), and written as a PNG.
#pragma once

#include <iosfwd>

#include "command_line.h"

// Draws `request.files[0]` at `request.width` × `request.height` into
// `request.output`; 0 on success, 1 (with the reason on `err`) otherwise.
int RenderGraphPicture(const CommandLine& request, std::ostream& err);
