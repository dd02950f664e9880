// Replacing a file without ever leaving it half-written: the new contents go
// to a temporary file in the same folder, reach the disk, and only then take
// the old file's place in one step. ReplaceFileW hands the new file the old
// one's attributes and access rights; a file that did not exist yet is simply
// renamed into place.
//
// A temporary file's name says which process wrote it, so that a save that
// finds one whose process no longer runs (it died before the rename) removes it.
#include <windows.h>

#include <string>
#include <system_error>

#include "blend_file.h"
#include "long_path.h"

namespace {

FileResult SystemFailure()
{
    return FileFailure(std::system_category().message(static_cast<int>(GetLastError())));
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

// A new file in the folder of `target` (an extended-length path), named after it.
bool CreateBeside(const std::wstring& target, TempFile& temp)
{
    const size_t slash = target.find_last_of(L'\\');
    if (slash == std::wstring::npos)
        return false;
    // Cut short so that the suffix still fits a name.
    std::wstring name = target.substr(slash + 1);
    if (name.size() > 200)
        name.resize(200);
    // "." NAME "." PID "-" NUMBER ".tmp"
    const std::wstring stem =
        target.substr(0, slash + 1) + L"." + name + L"." + std::to_wstring(GetCurrentProcessId()) + L"-";
    unsigned long long seed = GetTickCount64() ^ (static_cast<unsigned long long>(GetCurrentProcessId()) << 32);
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        std::wstring candidate = stem + std::to_wstring(seed >> 40) + L".tmp";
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

// Whether `name` is a temporary file of ours whose process no longer runs.
bool IsStaleTempName(const std::wstring& name)
{
    const std::wstring suffix = L".tmp";
    if (name.size() < 8 || name[0] != L'.' || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const size_t end = name.size() - suffix.size();
    const size_t dash = name.rfind(L'-', end);
    const size_t dot = dash == std::wstring::npos ? std::wstring::npos : name.rfind(L'.', dash);
    if (dot == std::wstring::npos || dot == 0 || dash == dot + 1 || dash + 1 == end || dash - dot > 11)
        return false;
    for (size_t i = dot + 1; i < end; ++i)
        if (i != dash && (name[i] < L'0' || name[i] > L'9'))
            return false;
    const DWORD pid = static_cast<DWORD>(std::stoul(name.substr(dot + 1, dash - dot - 1)));
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (!process)
        return GetLastError() == ERROR_INVALID_PARAMETER; // no process has that id
    const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}

// Removes what a save of ours left in the folder of `target` when its process
// died before the file was put in place.
void RemoveStaleTempFiles(const std::wstring& target)
{
    const size_t slash = target.find_last_of(L'\\');
    if (slash == std::wstring::npos)
        return;
    const std::wstring folder = target.substr(0, slash + 1);
    WIN32_FIND_DATAW found = {};
    const HANDLE search = FindFirstFileW((folder + L".*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do
    {
        if (!(found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) &&
            IsStaleTempName(found.cFileName))
            DeleteFileW((folder + found.cFileName).c_str());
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
    const HANDLE handle = CreateFileW(target.c_str(), GENERIC_WRITE | DELETE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(handle);
    return true;
}

// The attributes a user or program sets on a file, as SetFileAttributesW takes them.
DWORD KeptAttributes(DWORD attributes)
{
    const DWORD kept = attributes & (FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                     FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_OFFLINE);
    return kept ? kept : FILE_ATTRIBUTE_NORMAL;
}

} // namespace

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
    TempFile temp;
    if (!CreateBeside(target, temp))
        return SystemFailure();
    if (!WriteAll(temp.handle, bytes) || !FlushFileBuffers(temp.handle) || !temp.Close())
        return SystemFailure();
    // ReplaceFileW gives the new file the old one's attributes; set them
    // beforehand as well, so they hold wherever that merge falls short.
    if (replacing && !SetFileAttributesW(temp.path.c_str(), KeptAttributes(attributes)))
        return SystemFailure();
    const bool placed =
        replacing ? ReplaceFileW(target.c_str(), temp.path.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                                 nullptr) != 0
                  : MoveFileExW(temp.path.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!placed)
        return SystemFailure();
    temp.placed = true;
    return {};
}
