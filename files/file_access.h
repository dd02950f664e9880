// Reading a user's file whole. Like ReplaceFileContents (blend_file.h), it is
// the one kind of work in files/ that asks the operating system directly:
// posix/ and windows/ each implement it, everything else here is portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

// Far above any real blend tree (100,000 nodes take about 15 MB): a larger
// file was opened by mistake and is refused before it is read.
constexpr std::uint64_t kMaxReadSize = std::uint64_t(1) << 30;
// A file that grows while it is read is refused once it passes the size it
// had when it was opened by this much, so it cannot run away with the memory.
constexpr std::size_t kReadChunk = std::size_t(1) << 16;

// The whole contents of the regular file at `path`. False, without waiting,
// for anything else (a FIFO or pipe, a device, a socket, a folder), for a
// file over kMaxReadSize and on any read error. Not mapped: a file that
// another program shortens while it is mapped would bring the editor down.
bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes);
