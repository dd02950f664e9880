// The system's own font fallback (DirectWrite, Windows 8.1 and later).
#pragma once

#include <string>
#include <vector>

// The families DirectWrite's system font fallback maps `characters` to
// when they are drawn in `face`, in the order it maps them; empty where
// Windows has no such fallback.
std::vector<std::wstring> SystemFallbackFamilies(const wchar_t* face, const std::u32string& characters);
