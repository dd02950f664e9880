// Replacing a file without ever leaving it half-written: the new contents go
// to a temporary file in the same folder, reach the disk, and only then take
// the old file's name in one rename.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <system_error>

#include "blend_file.h"

namespace {

// A temporary file that removes itself unless it was renamed into place.
struct TempFile
{
    std::string path;
    int fd = -1;
    bool placed = false;

    TempFile() = default;
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile()
    {
        if (fd >= 0)
            ::close(fd);
        if (!path.empty() && !placed)
            ::unlink(path.c_str());
    }

    bool Close()
    {
        const int result = ::close(fd);
        fd = -1;
        return result == 0;
    }
};

// A new file next to `target`, readable and writable as a freshly created file would be.
bool CreateBeside(const std::filesystem::path& target, TempFile& temp)
{
    // Hidden, named after the target (cut short so that the suffix still fits a name).
    std::string name = target.filename().string();
    if (name.size() > 200)
        name.resize(200);
    const std::string stem = (target.parent_path() / ("." + name + ".")).string();
    unsigned long long seed = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count()) ^ static_cast<unsigned long long>(::getpid());
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        std::string candidate = stem + std::to_string(seed >> 40) + ".tmp";
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
        {
            temp.fd = fd;
            temp.path = std::move(candidate);
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty())
    {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// The rename is only durable once the folder itself reaches the disk.
void SyncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

bool ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes)
{
    if (path.empty() || !path.has_filename())
        return false;
    // Through a symbolic link, replace the file it names and keep the link.
    std::filesystem::path target = path;
    std::error_code error;
    if (std::filesystem::is_symlink(path, error))
    {
        target = std::filesystem::weakly_canonical(path, error);
        if (error)
            return false;
    }
    std::filesystem::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";

    struct stat old = {};
    const bool replacing = ::stat(target.c_str(), &old) == 0;
    if (replacing && !S_ISREG(old.st_mode))
        return false;
    // A file its owner made read-only stays as it is, although the folder
    // would let a new file take its name.
    if (replacing && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return false;

    TempFile temp;
    if (!CreateBeside(target, temp))
        return false;
    if (replacing)
    {
        // Owner first: changing it clears set-id bits. Only the superuser may
        // give a file away; for anyone else the new file stays theirs.
        [[maybe_unused]] const int owned = ::fchown(temp.fd, old.st_uid, old.st_gid);
        ::fchmod(temp.fd, old.st_mode & 07777);
    }
    if (!WriteAll(temp.fd, bytes) || ::fsync(temp.fd) != 0 || !temp.Close())
        return false;
    if (::rename(temp.path.c_str(), target.c_str()) != 0)
        return false;
    temp.placed = true;
    SyncFolder(folder);
    return true;
}
