// Paths as the Windows file functions take them without the old 260-character
// limit: absolute, with the \\?\ prefix.
#pragma once

#include <filesystem>
#include <string>

// `path` made absolute and prefixed with \\?\ (\\?\UNC\ for a share); a
// device path (\\.\NUL) or one that has a prefix already is kept as it is.
// Empty when the path cannot be made absolute.
std::wstring ExtendedLengthPath(const std::filesystem::path& path);
