// Reading a user's file on POSIX systems: opened without blocking, so that a
// FIFO nobody writes to cannot hold the editor, and read only when it is a
// regular file (a device like /dev/zero never ends).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "file_access.h"

namespace {

struct FileDescriptor
{
    int fd;
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

FileResult SystemFailure()
{
    return FileFailure(std::strerror(errno));
}

} // namespace

FileResult ReadWholeFile(const std::filesystem::path& path, std::string& bytes)
{
    // Opening a FIFO blocks until a writer comes, unless it is opened non-blocking.
    const FileDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)};
    if (file.fd < 0)
        return errno == EISDIR ? FileFailure(kIsFolder) : SystemFailure();
    struct stat info = {};
    if (::fstat(file.fd, &info) != 0)
        return SystemFailure();
    if (S_ISDIR(info.st_mode))
        return FileFailure(kIsFolder);
    if (!S_ISREG(info.st_mode))
        return FileFailure(kNotRegular);
    if (static_cast<std::uint64_t>(info.st_size) > kMaxReadSize)
        return FileFailure(kTooLarge);
    const int flags = ::fcntl(file.fd, F_GETFL);
    if (flags < 0 || ::fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return SystemFailure();

    const size_t limit = static_cast<size_t>(info.st_size) + kReadChunk;
    bytes.reserve(static_cast<size_t>(info.st_size));
    char chunk[kReadChunk];
    for (;;)
    {
        const ssize_t count = ::read(file.fd, chunk, sizeof(chunk));
        if (count == 0)
            return {};
        if (count < 0)
        {
            if (errno == EINTR)
                continue;
            return SystemFailure();
        }
        if (bytes.size() + static_cast<size_t>(count) > limit)
            return FileFailure(kTooLarge); // it grew while we read it
        bytes.append(chunk, static_cast<size_t>(count));
    }
}
