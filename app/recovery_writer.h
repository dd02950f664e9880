// The recovery copies' files and the worker that writes this editor's own
// (recovery_copy.h tells when and why): a thread of its own, under a lock
// file it takes before its first copy. A copy handed over while another
// still waits replaces it: only the newest graph matters.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "file_access.h"
#include "graph_snapshot.h"
#include "live_lock.h"

// A copy's files share a stem: STEM ".bt", STEM "-path.txt" (UTF-8, no line
// break; empty: untitled) and, while its editor runs, STEM ".lock". Copies of
// earlier versions ("recovery.bt", "recovery-previous.bt") fit the pattern
// and have no lock: they count as gone.
inline const char* const kRecoveryStemStart = "recovery";
inline const char* const kRecoveryGraphEnd = ".bt";
std::filesystem::path RecoveryGraphFile(const std::filesystem::path& folder, const std::string& stem);
std::filesystem::path RecoveryDocumentFile(const std::filesystem::path& folder, const std::string& stem);
std::filesystem::path RecoveryLockFile(const std::filesystem::path& folder, const std::string& stem);

struct RecoveryCopy
{
    std::filesystem::path graph;    // the copy of the graph; empty: there is none
    std::filesystem::path document; // the document path saved beside it; empty: untitled
};

using WriteFunction = std::function<FileResult(const std::filesystem::path& path, const std::string& bytes)>;

class RecoveryWriter
{
public:
    // The graph as the program starts counts as saved: `saved` is its text.
    RecoveryWriter(std::filesystem::path folder, WriteFunction write, std::string_view saved);
    // Writes the copy it still holds, then ends its thread and lets go of the lock.
    ~RecoveryWriter();

    RecoveryWriter(const RecoveryWriter&) = delete;
    RecoveryWriter& operator=(const RecoveryWriter&) = delete;

    // The graph to copy, with the document path to write beside it.
    void Hand(GraphSnapshot graph, std::string document);
    // The graph is as a file holds it (`saved`): no copy is needed.
    void Saved(std::string_view saved);
    // Makes the gone copy `copy` (of stem `stem`) this editor's own, in
    // place of its own copy; false when it could not (another editor was
    // quicker), and this editor's copy is then still to be written.
    bool TakeOver(const RecoveryCopy& copy, const std::string& stem);
    // Blocks until every copy handed over is written or dropped.
    void Wait();
    bool Busy();

    // Grow with every copy that could not be written: for want of memory,
    // or for any other reason (a full disk, a folder that cannot be made).
    uint64_t MemoryFailures() const { return memoryFailures_.load(); }
    uint64_t Failures() const { return failures_.load(); }

private:
    using TextHash = size_t;

    struct Request
    {
        GraphSnapshot graph;
        std::string document;
        bool remove = false; // instead of a copy: no copy at all
    };

    void Run();
    void Write(const Request& copy, std::optional<TextHash> saved);
    void RemoveOwnCopy();
    bool MakeFolder() const;
    bool TakeLock();

    const std::filesystem::path folder_;
    const WriteFunction write_;
    // The worker's alone, and TakeOver's under files_: the lock, the stem it
    // names, and what the files hold as far as this run knows.
    LiveLock lock_;
    std::string stem_;
    std::optional<std::string> lastGraph_;
    std::optional<std::string> lastDocument_;

    std::mutex files_; // this editor's files, while they are written or renamed
    std::mutex mutex_;
    std::condition_variable handed_; // a request or the stop
    std::condition_variable idle_;   // nothing left to do
    std::optional<Request> next_;
    std::optional<TextHash> saved_; // the text a file holds; none: work no file holds
    bool writing_ = false;
    bool stopping_ = false;
    std::atomic<uint64_t> memoryFailures_{0};
    std::atomic<uint64_t> failures_{0};
    std::thread thread_; // last: it starts once everything above is ready
};
