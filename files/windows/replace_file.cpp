// Replacing a file without ever leaving it half-written: the new contents go
// to a temporary file in the same folder, reach the disk, and only then take
// the old file's place in one step. ReplaceFileW hands the new file the old
// one's attributes and access rights; a file that did not exist yet is simply
// renamed into place.
#include <windows.h>

#include <string>

#include "blend_file.h"
#include "long_path.h"

namespace {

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
    const std::wstring stem = target.substr(0, slash + 1) + L"." + name + L".";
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

bool ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes)
{
    if (path.empty() || !path.has_filename())
        return false;
    std::wstring target = ExtendedLengthPath(path);
    if (target.empty())
        return false;

    DWORD attributes = GetFileAttributesW(target.c_str());
    const bool replacing = attributes != INVALID_FILE_ATTRIBUTES;
    if (!replacing && GetLastError() != ERROR_FILE_NOT_FOUND)
        return false; // no such folder, no access, no valid name
    if (replacing && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    {
        target = LinkTarget(target);
        attributes = target.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(target.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return false;
    }
    // A read-only file stays as it is, although the folder would let a new
    // file take its name; so does one that we may not write to or that a
    // program holds open without letting others write to it or delete it.
    if (replacing && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
        return false;
    if (replacing && !CanReplace(target))
        return false;

    TempFile temp;
    if (!CreateBeside(target, temp))
        return false;
    if (!WriteAll(temp.handle, bytes) || !FlushFileBuffers(temp.handle) || !temp.Close())
        return false;
    // ReplaceFileW gives the new file the old one's attributes; set them
    // beforehand as well, so they hold wherever that merge falls short.
    if (replacing && !SetFileAttributesW(temp.path.c_str(), KeptAttributes(attributes)))
        return false;
    const bool placed =
        replacing ? ReplaceFileW(target.c_str(), temp.path.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                                 nullptr) != 0
                  : MoveFileExW(temp.path.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!placed)
        return false;
    temp.placed = true;
    return true;
}
