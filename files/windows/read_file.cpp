// Reading a user's file on Windows: only a file on disk is read. Opening a
// pipe or a device does not wait, but reading one may never end (a pipe
// nobody writes to, a console), so each is refused once it is open.
#include <windows.h>

#include <system_error>

#include "file_access.h"
#include "long_path.h"

namespace {

struct FileHandle
{
    HANDLE handle;
    ~FileHandle()
    {
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    }
};

FileResult SystemFailure()
{
    return FileFailure(std::system_category().message(static_cast<int>(GetLastError())));
}

} // namespace

FileResult ReadWholeFile(const std::filesystem::path& path, std::string& bytes)
{
    // Others may go on reading, writing, renaming or deleting it meanwhile.
    const std::wstring name = ExtendedLengthPath(path);
    if (name.empty())
        return FileFailure("is not a valid file name");
    const FileHandle file{CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
    if (file.handle == INVALID_HANDLE_VALUE)
    {
        // Opening a folder as a file is refused as access denied.
        const DWORD attributes = GetFileAttributesW(name.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return FileFailure(kIsFolder);
        return SystemFailure();
    }
    if (GetFileType(file.handle) != FILE_TYPE_DISK)
        return FileFailure(kNotRegular);
    BY_HANDLE_FILE_INFORMATION info = {};
    if (!GetFileInformationByHandle(file.handle, &info))
        return SystemFailure();
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return FileFailure(kIsFolder);
    const std::uint64_t size = (std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (size > kMaxReadSize)
        return FileFailure(kTooLarge);

    const size_t limit = static_cast<size_t>(size) + kReadChunk;
    bytes.reserve(static_cast<size_t>(size));
    char chunk[kReadChunk];
    for (;;)
    {
        DWORD count = 0;
        if (!ReadFile(file.handle, chunk, sizeof(chunk), &count, nullptr))
            return SystemFailure();
        if (count == 0)
            return {};
        if (bytes.size() + count > limit)
            return FileFailure(kTooLarge); // it grew while we read it
        bytes.append(chunk, count);
    }
}
