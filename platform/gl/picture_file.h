// --render once the platform has an OpenGL 3 context current with a
// framebuffer of the picture's size: the graph drawn by the window's own code
// and written as a PNG.
#pragma once

#include <iosfwd>

#include "command_line.h"
#include "platform.h"

// Loads `request.files[0]` on `desktop` (its failures are told on `err`, not
// in a box) and draws it at `request.width` × `request.height` into the PNG
// `request.output`; 0 on success, 1 (with the reason on `err`) otherwise.
int WritePictureFile(const CommandLine& request, Platform desktop, std::ostream& err);
