// The lock is flock's, which the kernel drops with the last descriptor of the
// file, when its process ends however it ends; on NFS it is a lock of the
// server's.
#include "live_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// The descriptor of `path`, locked as asked without waiting; -1 when the
// file is missing or the lock is held elsewhere.
int OpenLocked(const std::filesystem::path& path, int flags, int lock)
{
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    if (::flock(fd, lock | LOCK_NB) != 0)
    {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool SameFile(int fd, const std::filesystem::path& path)
{
    struct stat open = {}, named = {};
    return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

} // namespace

LiveLock::~LiveLock()
{
    if (fd_ < 0)
        return;
    ::unlink(path_.c_str()); // while still held: nobody takes it for a leftover meanwhile
    ::close(fd_);
}

bool LiveLock::Acquire(const std::filesystem::path& path)
{
    if (fd_ >= 0)
        return false;
    const int fd = OpenLocked(path, O_RDWR | O_CREAT | O_EXCL, LOCK_EX);
    if (fd < 0)
        return false;
    // Between making the file and locking it, another process may have
    // taken it for a leftover and removed it: then the lock holds nothing.
    if (!SameFile(fd, path))
    {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    path_ = path;
    return true;
}

bool LiveLock::Held() const { return fd_ >= 0; }

bool LiveLock::IsHeld(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

bool LiveLock::RemoveIfFree(const std::filesystem::path& path)
{
    const int fd = OpenLocked(path, O_RDONLY, LOCK_EX);
    if (fd < 0)
        return ::access(path.c_str(), F_OK) != 0 && errno == ENOENT;
    const bool removed = !SameFile(fd, path) || ::unlink(path.c_str()) == 0;
    ::close(fd);
    return removed;
}
