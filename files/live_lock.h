// A lock file that says its process still runs: held from Acquire until the
// LiveLock goes, or until the process ends, however it ends (a crash, kill
// -9, a power cut: the system lets go of it). Others ask whether it is held
// without waiting. One implementation per operating system, in posix/ and
// windows/.
#pragma once

#include <filesystem>

class LiveLock
{
public:
    LiveLock() = default;
    ~LiveLock(); // lets go and removes the file
    LiveLock(const LiveLock&) = delete;
    LiveLock& operator=(const LiveLock&) = delete;

    // Makes the file at `path`, which must not exist yet, and holds it.
    // False when it exists already or cannot be made or held.
    bool Acquire(const std::filesystem::path& path);
    bool Held() const;

    // Whether a running process holds the lock file at `path`. A file left
    // by a process that ended is not held; neither is a missing one.
    static bool IsHeld(const std::filesystem::path& path);
    // Removes the lock file at `path` unless a running process holds it;
    // true when it is gone.
    static bool RemoveIfFree(const std::filesystem::path& path);

private:
    std::filesystem::path path_;
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};
