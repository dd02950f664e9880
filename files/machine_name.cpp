/*
 * Makes the system's host name a never-empty ASCII label.
 */
#include <string>

#include "file_access.h"

std::string MachineName()
{
    std::string name = SystemHostName();
    if (name.empty())
        return "unknown";
    if (name.size() > 63)
        name.resize(63);
    // Works bytewise: a two-byte UTF-8 letter becomes two underscores.
    for (char& c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'))
            c = '_';
    return name;
}
