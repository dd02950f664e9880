/*
 * Fetches the host name, empty on failure.
 */
#include <unistd.h>

#include <string>

#include "file_access.h"

std::string SystemHostName()
{
    char host[256] = {};
    // The spare zero byte ends a truncated name.
    if (::gethostname(host, sizeof host - 1) != 0)
        return std::string();
    return host;
}
