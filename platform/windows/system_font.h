// Installed fonts through GDI.
#pragma once

#include <string>

#include "platform.h"

// The whole font file of the face GDI picks for `faceName` at regular weight
// (a substitute when the face is not installed); empty when GDI has none.
FontBytes SystemFontBytes(const char* faceName);
// The same for a face named in UTF-8, as FallbackFaces names them.
FontBytes FallbackFontBytes(const std::string& faceName);
