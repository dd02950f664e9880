// The faces Windows draws a script with when the UI's face lacks it.
#pragma once

#include <string>
#include <vector>

// Installed faces, best first, that draw some of `characters` (which `face`
// lacks), named as GDI knows them, each taken when it draws one still left.
// First the faces the system's own font fallback maps them to (DirectWrite,
// where Windows has it), then for what is left the faces Windows ships per
// script, then any installed face.
std::vector<std::string> FallbackFaces(const char* face, const std::u32string& characters);
