#include "file_attributes.h"

#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const kAccessList = "system.posix_acl_access";

// Calls `call(buffer, size)` with a buffer large enough for its answer: the
// answer, or false with errno set.
template <typename Call>
bool ReadSized(Call&& call, std::string& out)
{
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        const ssize_t size = call(nullptr, 0);
        if (size < 0)
            return false;
        out.resize(static_cast<size_t>(size));
        const ssize_t read = call(out.data(), out.size());
        if (read >= 0)
        {
            out.resize(static_cast<size_t>(read));
            return true;
        }
        if (errno != ERANGE) // grew in between: ask again
            return false;
    }
    return false;
}

// The names of a list as listxattr gives it: each ended by a zero.
std::vector<std::string> Names(const std::string& list)
{
    std::vector<std::string> names;
    for (size_t start = 0; start < list.size();)
    {
        const size_t end = list.find('\0', start);
        names.emplace_back(list, start, (end == std::string::npos ? list.size() : end) - start);
        start = end == std::string::npos ? list.size() : end + 1;
    }
    return names;
}

FileResult Refused(const std::string& name)
{
    const std::string what = name == kAccessList ? "its access control list (ACL)" : "its extended attribute " + name;
    return FileFailure("cannot keep " + what + ": " + std::strerror(errno));
}

} // namespace

FileResult CopyExtendedAttributes(const char* from, int to)
{
    std::string list;
    if (!ReadSized([&](char* buffer, size_t size) { return ::listxattr(from, buffer, size); }, list))
        return errno == ENOTSUP ? FileResult{} : FileFailure(std::strerror(errno)); // a file system without any
    const std::vector<std::string> wanted = Names(list);

    std::string present;
    if (ReadSized([&](char* buffer, size_t size) { return ::flistxattr(to, buffer, size); }, present))
        for (const std::string& name : Names(present))
            if (std::find(wanted.begin(), wanted.end(), name) == wanted.end() &&
                ::fremovexattr(to, name.c_str()) != 0 && errno != ENODATA &&
                name == kAccessList)
                return Refused(name); // inherited access the old file did not give

    for (const std::string& name : wanted)
    {
        std::string value;
        if (!ReadSized([&](char* buffer, size_t size) { return ::getxattr(from, name.c_str(), buffer, size); }, value))
        {
            if (errno == ENODATA)
                continue; // removed meanwhile
            return Refused(name);
        }
        if (::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) == 0)
            continue;
        const int refusal = errno;
        // Some attributes the system sets by itself (a security label): fine when it set the same.
        std::string given;
        if (ReadSized([&](char* buffer, size_t size) { return ::fgetxattr(to, name.c_str(), buffer, size); }, given) &&
            given == value)
            continue;
        errno = refusal;
        return Refused(name);
    }
    return {};
}
