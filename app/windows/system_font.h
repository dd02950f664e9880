// Installed fonts through GDI.
#pragma once

#include "platform.h"

// The whole font file of the face GDI picks for `faceName` at regular weight
// (a substitute when the face is not installed); empty when GDI has none.
FontBytes SystemFontBytes(const char* faceName);
