// The faces Windows draws a script with when the UI's face lacks it.
#pragma once

#include <string>
#include <vector>

// Installed faces, best first, that draw some of `characters` (which `face`
// lacks), named as GDI knows them, each taken when it draws one still left.
// The system's own font fallback says where it is there (DirectWrite);
// otherwise, and for what it leaves, the faces Windows ships per script.
std::vector<std::string> FallbackFaces(const char* face, const std::u32string& characters);
