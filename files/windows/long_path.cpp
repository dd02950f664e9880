#include "long_path.h"

#include <system_error>

std::wstring ExtendedLengthPath(const std::filesystem::path& path)
{
    std::error_code error;
    // GetFullPathNameW underneath: slashes become backslashes, "." and ".." go,
    // which the prefix would otherwise keep as names.
    const std::wstring full = std::filesystem::absolute(path, error).wstring();
    if (error || full.empty())
        return {};
    if (full.rfind(L"\\\\?\\", 0) == 0 || full.rfind(L"\\\\.\\", 0) == 0)
        return full;
    if (full.rfind(L"\\\\", 0) == 0)
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}
