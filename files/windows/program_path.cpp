#include <windows.h>

#include <string>

#include "program_path.h"

std::filesystem::path RunningProgramPath()
{
    // Long paths need more than MAX_PATH; the name is cut when the buffer is short.
    std::wstring name(MAX_PATH, L'\0');
    for (;;)
    {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0)
            return {};
        if (length < name.size())
        {
            name.resize(length);
            return std::filesystem::path(name);
        }
        name.resize(name.size() * 2);
    }
}
