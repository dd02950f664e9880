/*
 * Fetches the machine's NetBIOS name; a failed call gives an empty string.
 */
#include <windows.h>

#include <string>

#include "file_access.h"

std::string SystemHostName()
{
    char host[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = sizeof host;
    if (!GetComputerNameA(host, &size))
        return std::string();
    // On success, size no longer counts the terminating null.
    return std::string(host, size);
}
