// Replacing a file without ever leaving it half-written: the new contents go
// to a temporary file in the same folder, reach the disk, and only then take
// the old file's name in one rename.
//
// On Linux the temporary file has no name while it is written (O_TMPFILE), so
// a crash at any moment leaves nothing behind; it is given one only for the
// rename. Where the file system cannot do that (or /proc, through which it
// is named, is missing), it is named from the start, and the name says which
// machine and process wrote it: a later save of the same file removes the
// ones whose process no longer runs on this machine.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <system_error>

#include "blend_file.h"
#include "file_attributes.h"

namespace {

FileResult SystemFailure()
{
    return FileFailure(std::strerror(errno));
}

// A temporary file that removes itself unless it was renamed into place.
struct TempFile
{
    std::string path; // empty while the file has no name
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

// Temporary names: "." NAME "." MACHINE "." PID "-" NUMBER ".tmp", hidden,
// named after the target (cut short so that the suffix still fits a name).
std::string TempPrefix(const std::filesystem::path& target)
{
    std::string name = target.filename().string();
    if (name.size() > kTempNameLength)
        name.resize(kTempNameLength);
    return "." + name + "." + MachineName() + ".";
}

std::string TempStem(const std::filesystem::path& target)
{
    return TempPrefix(target) + std::to_string(::getpid()) + "-";
}

// Tries names until one is free; `create` makes the file of that name (or
// links the unnamed one to it) and says whether it did.
template <typename Create>
bool NameBeside(const std::filesystem::path& folder, const std::filesystem::path& target, Create&& create,
                std::string& named)
{
    const std::string stem = (folder / TempStem(target)).string();
    unsigned long long seed = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        std::string candidate = stem + std::to_string(seed >> 40) + ".tmp";
        if (create(candidate))
        {
            named = std::move(candidate);
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// A new file in `folder`, readable and writable as a freshly created file
// would be; unnamed when the file system allows it.
FileResult CreateIn(const std::filesystem::path& folder, const std::filesystem::path& target, TempFile& temp)
{
#ifdef O_TMPFILE
    // An unnamed file is named through /proc: without it (a chroot, a
    // container) it could never take the old file's place.
    temp.fd = ::access("/proc/self/fd", F_OK) == 0 ? ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666) : -1;
    if (temp.fd >= 0)
        return {};
    if (errno == ENOENT && ::access(folder.c_str(), F_OK) == 0)
        errno = EOPNOTSUPP; // /proc is missing, not the folder

    // Other errors name a folder we cannot write to either way.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return SystemFailure();
#endif
    const bool created = NameBeside(folder, target, [&](const std::string& candidate) {
        temp.fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        return temp.fd >= 0;
    }, temp.path);
    return created ? FileResult{} : SystemFailure();
}

// Gives an unnamed temporary file the name it is then renamed from.
FileResult NameTempFile(const std::filesystem::path& folder, const std::filesystem::path& target, TempFile& temp)
{
    if (!temp.path.empty())
        return {};
    // Linking through /proc needs no privilege, unlike AT_EMPTY_PATH.
    const std::string self = "/proc/self/fd/" + std::to_string(temp.fd);
    const bool named = NameBeside(folder, target, [&](const std::string& candidate) {
        return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0;
    }, temp.path);
    return named ? FileResult{} : SystemFailure();
}

// Whether `rest` is what follows the prefix of our temporary names: PID "-"
// DIGITS ".tmp"; gives the PID.
bool ParseTempSuffix(std::string_view rest, pid_t& pid)
{
    constexpr std::string_view suffix = ".tmp";
    if (rest.size() <= suffix.size() || rest.substr(rest.size() - suffix.size()) != suffix)
        return false;
    rest.remove_suffix(suffix.size());
    const size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash > 9 || dash + 1 == rest.size())
        return false;
    for (size_t i = 0; i < rest.size(); ++i)
        if (i != dash && (rest[i] < '0' || rest[i] > '9'))
            return false;
    pid = static_cast<pid_t>(std::stol(std::string(rest.substr(0, dash))));
    return pid > 0;
}

// Removes what a save of `target` left when its process died before the
// rename: only temporary files of that name, written on this machine by a
// process that no longer runs, our own regular files. Another machine's save
// in progress on a shared folder carries that machine's name; another
// program's files do not have our pattern of names.
void RemoveStaleTempFiles(const std::filesystem::path& folder, const std::filesystem::path& target)
{
    DIR* listing = ::opendir(folder.c_str());
    if (!listing)
        return;
    const std::string prefix = TempPrefix(target);
    const int folderFd = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing))
    {
        const std::string_view name = entry->d_name;
        pid_t pid = 0;
        struct stat info = {};
        if (name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix &&
            ParseTempSuffix(name.substr(prefix.size()), pid) && ::kill(pid, 0) != 0 && errno == ESRCH &&
            ::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
            info.st_uid == ::geteuid())
            ::unlinkat(folderFd, entry->d_name, 0);
    }
    ::closedir(listing);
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

FileResult ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes)
{
    if (path.empty() || !path.has_filename())
        return FileFailure("is not a file name");
    // Through a symbolic link, replace the file it names and keep the link;
    // a link to a file not there yet makes that file.
    std::filesystem::path target = path;
    std::error_code error;
    for (int hops = 0; std::filesystem::is_symlink(target, error); ++hops)
    {
        if (hops == 40)
            return FileFailure(std::strerror(ELOOP));
        const std::filesystem::path named = std::filesystem::read_symlink(target, error);
        if (error)
            return FileFailure(error.message());
        target = named.is_absolute() ? named : target.parent_path() / named;
    }
    std::filesystem::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";

    struct stat old = {};
    const bool replacing = ::stat(target.c_str(), &old) == 0;
    if (!replacing && errno != ENOENT)
        return SystemFailure();
    if (replacing && S_ISDIR(old.st_mode))
        return FileFailure(kIsFolder);
    if (replacing && !S_ISREG(old.st_mode))
        return FileFailure("is not a regular file");
    // A file its owner made read-only stays as it is, although the folder
    // would let a new file take its name. The mode bits say so even to the
    // superuser, whom the access check lets write anything.
    if (replacing && (old.st_mode & 0222) == 0)
        return FileFailure(kReadOnly);
    if (replacing && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return SystemFailure();

    RemoveStaleTempFiles(folder, target);
    TempFile temp;
    if (FileResult created = CreateIn(folder, target, temp); !created)
        return created;
    if (replacing)
    {
        // Owner first: changing it clears set-id bits. Only the superuser may
        // give a file away; for anyone else the new file stays theirs.
        [[maybe_unused]] const int owned = ::fchown(temp.fd, old.st_uid, old.st_gid);
        if (::fchmod(temp.fd, old.st_mode & 07777) != 0)
            return SystemFailure();
        // The access list and the other attributes after the mode: with an
        // access list, the mode's group bits are its mask.
        if (FileResult kept = CopyExtendedAttributes(target.c_str(), temp.fd); !kept)
            return kept;
    }
    if (!WriteAll(temp.fd, bytes) || ::fsync(temp.fd) != 0)
        return SystemFailure();
    if (FileResult named = NameTempFile(folder, target, temp); !named)
        return named;
    if (!temp.Close())
        return SystemFailure();
    if (::rename(temp.path.c_str(), target.c_str()) != 0)
        return SystemFailure();
    temp.placed = true;
    SyncFolder(folder);
    return {};
}
