// Replacing a file without ever leaving it half-written: the new contents go
// to a temporary file in the same folder, reach the disk, and only then take
// the old file's place in one step. ReplaceFileW hands the new file the old
// one's attributes and access rights; a file that did not exist yet is simply
// renamed into place.
//
// A temporary file's name says which machine and process wrote it, so that
// a save of the same file that finds one whose process no longer runs on this
// machine (it died before the rename) removes it.
#include <windows.h>

#include <string>
#include <system_error>

#include "blend_file.h"
#include "long_path.h"
#include "replace_steps.h"

namespace {

FileResult SystemFailure(DWORD error)
{
    return FileFailure(std::system_category().message(static_cast<int>(error)));
}

FileResult SystemFailure() { return SystemFailure(GetLastError()); }

// Another program that holds a file for a moment (a virus scanner, an indexer,
// a sync client) lets go of it soon: `call` is tried again while it fails
// for that, about a second in all.
template <typename Call>
bool RetryWhileShared(Call&& call)
{
    for (int attempt = 0;; ++attempt)
    {
        if (call())
            return true;
        const DWORD error = GetLastError();
        if (attempt == 10 || (error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION))
            return false;
        Sleep(100);
        SetLastError(error);
    }
}

// A temporary file that removes itself unless it was put in place.
struct TempFile
{
    std::wstring path;
    HANDLE handle = INVALID_HANDLE_VALUE;
    bool placed = false;

    TempFile() = default;
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile()
    {
        Close();
        if (!path.empty() && !placed)
            DeleteFileW(path.c_str());
    }

    bool Close()
    {
        if (handle == INVALID_HANDLE_VALUE)
            return true;
        const bool closed = CloseHandle(handle) != 0;
        handle = INVALID_HANDLE_VALUE;
        return closed;
    }
};

// The folder of `target` (an extended-length path), with its last backslash.
std::wstring FolderOf(const std::wstring& target)
{
    const size_t slash = target.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring() : target.substr(0, slash + 1);
}

// "." NAME "." MACHINE ".": what every temporary name of `target` starts
// with, NAME cut short so that the suffix still fits a name.
std::wstring TempPrefix(const std::wstring& target)
{
    std::wstring name = target.substr(FolderOf(target).size());
    if (name.size() > kTempNameLength)
        name.resize(kTempNameLength);
    const std::string machine = MachineName(); // ASCII only
    return L"." + name + L"." + std::wstring(machine.begin(), machine.end()) + L".";
}

// Free names for temporary files of `target`: its folder, the prefix, PID "-" NUMBER ".tmp".
class TempNames
{
public:
    explicit TempNames(const std::wstring& target)
        : stem_(FolderOf(target) + TempPrefix(target) + std::to_wstring(GetCurrentProcessId()) + L"-"),
          seed_(GetTickCount64() ^ (static_cast<unsigned long long>(GetCurrentProcessId()) << 32))
    {
    }
    std::wstring Next()
    {
        seed_ = seed_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return stem_ + std::to_wstring(seed_ >> 40) + L".tmp";
    }

private:
    std::wstring stem_;
    unsigned long long seed_;
};

// A new file beside `target`, named as TempNames names them.
bool CreateBeside(const std::wstring& target, TempNames& names, TempFile& temp)
{
    if (FolderOf(target).empty())
        return false;
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        std::wstring candidate = names.Next();
        const HANDLE handle =
            CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE)
        {
            temp.handle = handle;
            temp.path = std::move(candidate);
            return true;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            return false;
    }
    return false;
}

// A name beside `target` that no file has now, for the old file on its way out.
std::wstring FreeName(TempNames& names)
{
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        std::wstring candidate = names.Next();
        if (GetFileAttributesW(candidate.c_str()) == INVALID_FILE_ATTRIBUTES && GetLastError() == ERROR_FILE_NOT_FOUND)
            return candidate;
    }
    return std::wstring();
}

bool WriteAll(HANDLE handle, std::string_view bytes)
{
    while (!bytes.empty())
    {
        const DWORD part = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!WriteFile(handle, bytes.data(), part, &written, nullptr) || written == 0)
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

// Whether `rest`, what follows the prefix of a temporary name, is PID "-"
// DIGITS ".tmp" of a process that no longer runs.
bool IsStaleTempSuffix(const std::wstring& rest)
{
    const std::wstring suffix = L".tmp";
    if (rest.size() <= suffix.size() || rest.compare(rest.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const size_t end = rest.size() - suffix.size();
    const size_t dash = rest.find(L'-');
    if (dash == 0 || dash == std::wstring::npos || dash > 10 || dash + 1 >= end)
        return false;
    for (size_t i = 0; i < end; ++i)
        if (i != dash && (rest[i] < L'0' || rest[i] > L'9'))
            return false;
    const DWORD pid = static_cast<DWORD>(std::stoull(rest.substr(0, dash)));
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (!process)
        return GetLastError() == ERROR_INVALID_PARAMETER; // no process has that id
    const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}

// Removes what a save of `target` left when its process died before the file
// was put in place: only temporary files of that name, written on this
// machine by a process that no longer runs. Another machine's save in
// progress on a shared folder carries that machine's name.
void RemoveStaleTempFiles(const std::wstring& target)
{
    const std::wstring folder = FolderOf(target);
    if (folder.empty())
        return;
    const std::wstring prefix = TempPrefix(target);
    WIN32_FIND_DATAW found = {};
    const HANDLE search = FindFirstFileW((folder + L".*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do
    {
        const std::wstring name = found.cFileName;
        if (!(found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) &&
            name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
            IsStaleTempSuffix(name.substr(prefix.size())))
            DeleteFileW((folder + name).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// The file a symbolic link leads to, so that the link stays a link.
std::wstring LinkTarget(const std::wstring& link)
{
    const HANDLE handle = CreateFileW(link.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return {};
    std::wstring final(32768, L'\0');
    const DWORD length = GetFinalPathNameByHandleW(handle, final.data(), static_cast<DWORD>(final.size()),
                                                   FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    CloseHandle(handle);
    if (length == 0 || length >= final.size())
        return {};
    final.resize(length);
    return final;
}

bool CanReplace(const std::wstring& target)
{
    return RetryWhileShared([&] {
        const HANDLE handle = CreateFileW(target.c_str(), GENERIC_WRITE | DELETE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            return false;
        CloseHandle(handle);
        return true;
    });
}

bool MoveIntoPlace(const std::wstring& from, const std::wstring& to)
{
    return RetryWhileShared(
        [&] { return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0; });
}

bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The attributes a user or program sets on a file, as SetFileAttributesW takes them.
DWORD KeptAttributes(DWORD attributes)
{
    const DWORD kept = attributes & (FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                     FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_OFFLINE);
    return kept ? kept : FILE_ATTRIBUTE_NORMAL;
}

} // namespace

FileResult PutReplacementInPlace(const std::wstring& target, const std::wstring& replacement,
                                 const std::wstring& backup, const ReplaceCall& replace)
{
    if (RetryWhileShared([&] { return replace(target.c_str(), replacement.c_str(), backup.c_str()); }))
    {
        DeleteFileW(backup.c_str());
        return {};
    }
    const DWORD error = GetLastError();
    const FileResult failed = SystemFailure(error);
    if (!Exists(target))
    {
        // The old file is gone (1176) or waits under the backup name (1177):
        // it gets its name back; failing that, the new file, complete, takes it.
        if (error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2 && Exists(backup) && MoveIntoPlace(backup, target))
        {
            DeleteFileW(replacement.c_str());
            return failed;
        }
        if (MoveIntoPlace(replacement, target))
        {
            DeleteFileW(backup.c_str());
            return {};
        }
        // Neither could be put back: both stay, and the user learns where.
        const std::wstring kept = Exists(backup) ? backup : replacement;
        const std::wstring name = kept.substr(FolderOf(kept).size());
        return FileFailure(failed.reason + " (" + (Exists(backup) ? "the old" : "the new") + " contents are in " +
                           std::string(name.begin(), name.end()) + ")");
    }
    DeleteFileW(replacement.c_str());
    return failed;
}

FileResult ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes)
{
    if (path.empty() || !path.has_filename())
        return FileFailure("is not a file name");
    std::wstring target = ExtendedLengthPath(path);
    if (target.empty())
        return FileFailure("is not a valid file name");

    DWORD attributes = GetFileAttributesW(target.c_str());
    const bool replacing = attributes != INVALID_FILE_ATTRIBUTES;
    if (!replacing && GetLastError() != ERROR_FILE_NOT_FOUND)
        return SystemFailure(); // no such folder, no access, no valid name
    if (replacing && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    {
        target = LinkTarget(target);
        attributes = target.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(target.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return SystemFailure();
    }
    // A read-only file stays as it is, although the folder would let a new
    // file take its name; so does one that we may not write to or that a
    // program holds open without letting others write to it or delete it.
    if (replacing && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return FileFailure(kIsFolder);
    if (replacing && (attributes & FILE_ATTRIBUTE_READONLY))
        return FileFailure(kReadOnly);
    if (replacing && !CanReplace(target))
        return SystemFailure();

    RemoveStaleTempFiles(target);
    TempNames names(target);
    TempFile temp;
    if (!CreateBeside(target, names, temp))
        return SystemFailure();
    if (!WriteAll(temp.handle, bytes) || !FlushFileBuffers(temp.handle) || !temp.Close())
        return SystemFailure();
    if (!replacing)
    {
        if (!MoveIntoPlace(temp.path, target))
            return SystemFailure();
        temp.placed = true;
        return {};
    }
    // ReplaceFileW gives the new file the old one's attributes; set them
    // beforehand as well, so they hold wherever that merge falls short.
    if (!SetFileAttributesW(temp.path.c_str(), KeptAttributes(attributes)))
        return SystemFailure();
    const std::wstring backup = FreeName(names);
    if (backup.empty())
        return SystemFailure();
    temp.placed = true; // from here on, PutReplacementInPlace's
    return PutReplacementInPlace(target, temp.path, backup,
                                 [](const wchar_t* old, const wchar_t* replacement, const wchar_t* aside) {
                                     return ReplaceFileW(old, replacement, aside, REPLACEFILE_IGNORE_MERGE_ERRORS,
                                                         nullptr, nullptr);
                                 });
}
