// Reading a user's file whole. Like ReplaceFileContents (blend_file.h), it is
// the one kind of work in files/ that asks the operating system directly:
// posix/ and windows/ each implement it, everything else here is portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

// Far above any real blend tree (100,000 nodes take about 15 MB): a larger
// file was opened by mistake and is refused before it is read.
constexpr std::uint64_t kMaxReadSize = std::uint64_t(1) << 30;
// A file that grows while it is read is refused once it passes the size it
// had when it was opened by this much, so it cannot run away with the memory.
constexpr std::size_t kReadChunk = std::size_t(1) << 16;

// What became of a request to the file system: done, or why not, in words
// that tell the user what to do ("No space left on device", "is a folder").
struct FileResult
{
    bool ok = true;
    std::string reason;
    explicit operator bool() const { return ok; }
};

inline FileResult FileFailure(std::string reason)
{
    return {false, std::move(reason)};
}

// Reasons of our own, where the system has no words for the case.
inline const char* const kIsFolder = "is a folder";
inline const char* const kTooLarge = "larger than 1 GiB, the limit";
inline const char* const kNotRegular = "is not a regular file (a pipe, a device or a socket)";
inline const char* const kReadOnly = "is read-only";
// Memory ran out while the file was read or its contents were made.
inline const char* const kOutOfMemory = "out of memory";

// Temporary files beside a document carry the name of the machine that wrote
// them, so that a save on one machine never takes another's save in progress
// in a shared folder for a leftover: "." NAME "." MACHINE "." PID "-" NUMBER
// ".tmp", NAME cut to this many characters so that the whole fits a name.
constexpr std::size_t kTempNameLength = 160;
// This machine's name as those files carry it: letters, digits and '-' (any
// other character becomes '_'), at most 63 characters; "unknown" when the
// system gives none.
std::string MachineName();
// The host name as the system gives it; one implementation per system.
std::string SystemHostName();

// The whole contents of the regular file at `path`. A failure, without
// waiting, for anything else (a FIFO or pipe, a device, a socket, a folder),
// for a file over kMaxReadSize and on any read error. Not mapped: a file that
// another program shortens while it is mapped would bring the editor down.
FileResult ReadWholeFile(const std::filesystem::path& path, std::string& bytes);
