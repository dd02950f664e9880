/*
 * Splits the process's wide command line and copies it into owned strings; a failed split gives an
 * empty list.
 */
#include "arguments.h"

#include <windows.h>
#include <shellapi.h>

std::vector<std::wstring> CommandLineArguments()
{
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments)
        return {};
    std::vector<std::wstring> list(arguments, arguments + count);
    LocalFree(arguments);
    return list;
}
