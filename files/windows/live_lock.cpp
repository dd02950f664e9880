// The lock is the file itself: made to be deleted when its handle closes,
// and shared with nobody while it is open. The system closes the handle of a
// process that ends, however it ends, and the file goes with it; a file that
// is there and can be opened was left by a process that is gone.
#include "live_lock.h"

#include <windows.h>

#include "long_path.h"

LiveLock::~LiveLock()
{
    if (handle_)
        CloseHandle(static_cast<HANDLE>(handle_));
}

bool LiveLock::Acquire(const std::filesystem::path& path)
{
    if (handle_)
        return false;
    const HANDLE handle = CreateFileW(ExtendedLengthPath(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    handle_ = handle;
    path_ = path;
    return true;
}

bool LiveLock::Held() const { return handle_ != nullptr; }

bool LiveLock::IsHeld(const std::filesystem::path& path)
{
    const HANDLE handle = CreateFileW(ExtendedLengthPath(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE)
    {
        CloseHandle(handle);
        return false;
    }
    return GetLastError() == ERROR_SHARING_VIOLATION;
}

bool LiveLock::RemoveIfFree(const std::filesystem::path& path)
{
    const std::wstring name = ExtendedLengthPath(path);
    return DeleteFileW(name.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND;
}
