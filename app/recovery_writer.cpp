/*
 * Writes one editor's recovery copy on a worker thread, so that building the text does not hold up
 * the caller. Hand and Saved fill a single slot, next_, which Run empties to write or remove the
 * copy. mutex_ guards the slot, the saved text's hash and the busy flag; files_ guards the file
 * work, which TakeOver does on its caller's thread. The file names share a stem, chosen together
 * with its lock before the first write.
 */
#include "recovery_writer.h"

#include <chrono>
#include <exception>
#include <new>
#include <random>
#include <system_error>
#include <utility>

#include "blend_file.h"

namespace fs = std::filesystem;

namespace {

const char* const kDocumentEnd = "-path.txt";
const char* const kLockEnd = ".lock";

size_t HashOf(std::string_view text) { return std::hash<std::string_view>()(text); }

// Renaming onto a file is not allowed everywhere: then it goes first.
bool RenameOnto(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    fs::rename(from, to, error);
    if (error && fs::exists(from, error) && fs::remove(to, error))
        fs::rename(from, to, error);
    return !error && !fs::exists(from, error);
}

} // namespace

fs::path RecoveryGraphFile(const fs::path& folder, const std::string& stem) { return folder / (stem + kRecoveryGraphEnd); }
fs::path RecoveryDocumentFile(const fs::path& folder, const std::string& stem) { return folder / (stem + kDocumentEnd); }
fs::path RecoveryLockFile(const fs::path& folder, const std::string& stem) { return folder / (stem + kLockEnd); }

// Run starts during initialization, so the members it uses must be declared before thread_.
RecoveryWriter::RecoveryWriter(fs::path folder, WriteFunction write, std::string_view saved)
    : folder_(std::move(folder)), write_(std::move(write)), saved_(HashOf(saved)), thread_([this] { Run(); })
{
}

// A request still in the slot is carried out first: Run ends only when it finds the slot empty.
RecoveryWriter::~RecoveryWriter()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    handed_.notify_one();
    thread_.join();
}

void RecoveryWriter::Hand(GraphSnapshot graph, std::string document)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Replaces a request not yet begun: while A is being written, handing B and then C writes
        // only A and C.
        next_.emplace(Request{std::move(graph), std::move(document), false});
    }
    handed_.notify_one();
}

void RecoveryWriter::Saved(std::string_view saved)
{
    // Hashed before locking, so that a long text does not hold up the worker.
    const TextHash hash = HashOf(saved);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        saved_ = hash;
        // Takes the slot as well, so a copy still waiting from before the save is dropped.
        next_.emplace(Request{GraphSnapshot(), std::string(), true});
    }
    handed_.notify_one();
}

bool RecoveryWriter::TakeOver(const RecoveryCopy& copy, const std::string& stem)
{
    // Must come before files_ is locked: the worker needs that lock to finish, and this wait would
    // never end.
    Wait();
    std::lock_guard<std::mutex> lock(files_);
    {
        std::lock_guard<std::mutex> handing(mutex_);
        saved_.reset(); // work no file holds
    }
    // Unknown from here on: the next copy is written whole.
    lastGraph_.reset();
    lastDocument_.reset();
    // The lock comes first: it sets stem_, and GoneCopies passes over a copy whose lock is held,
    // so no other editor is offered the renamed one.
    if (!TakeLock() || !RenameOnto(copy.graph, RecoveryGraphFile(folder_, stem_)))
        return false;
    std::error_code error;
    if (!RenameOnto(copy.document, RecoveryDocumentFile(folder_, stem_)))
        fs::remove(RecoveryDocumentFile(folder_, stem_), error);
    LiveLock::RemoveIfFree(RecoveryLockFile(folder_, stem));
    return true;
}

void RecoveryWriter::Wait()
{
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return !next_ && !writing_; });
}

bool RecoveryWriter::Busy()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return next_ || writing_;
}

void RecoveryWriter::Run()
{
    for (;;)
    {
        std::optional<Request> request;
        std::optional<TextHash> saved;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            handed_.wait(lock, [this] { return next_ || stopping_; });
            if (!next_)
                return;
            request.swap(next_);
            saved = saved_;
            // Set under the lock that empties the slot, so Wait and Busy never see the worker idle
            // between the two.
            writing_ = true;
        }
        {
            std::lock_guard<std::mutex> files(files_);
            if (request->remove)
                RemoveOwnCopy();
            else
                Write(*request, saved);
        }
        request.reset(); // the snapshot is freed here, not on the UI thread
        {
            std::lock_guard<std::mutex> lock(mutex_);
            writing_ = false;
        }
        idle_.notify_all();
    }
}

// The graph first: a document path never names a graph that is not there.
void RecoveryWriter::Write(const Request& copy, std::optional<TextHash> saved)
{
    try
    {
        std::string text = BlendGraphText(copy.graph);
        if (saved && HashOf(text) == *saved)
        {
            RemoveOwnCopy(); // back to what the file holds
            return;
        }
        // After a reset lastGraph_ equals no text, so the copy is written even if the graph is the
        // same.
        if (text == lastGraph_ && copy.document == lastDocument_)
            return;
        // Stops at the first step that fails. The lock must precede the writes, since it sets the
        // stem that names both files.
        if (!MakeFolder() || !TakeLock() || !write_(RecoveryGraphFile(folder_, stem_), text) ||
            !write_(RecoveryDocumentFile(folder_, stem_), copy.document))
        {
            ++failures_; // tried again
            return;
        }
        lastGraph_ = std::move(text);
        lastDocument_ = copy.document;
    }
    catch (const std::bad_alloc&)
    {
        ++memoryFailures_; // tried again as soon as memory allows
    }
    catch (const std::exception&)
    {
        ++failures_; // a path the file system refuses: tried again
    }
}

void RecoveryWriter::RemoveOwnCopy()
{
    if (stem_.empty())
        return;
    std::error_code error;
    // The path goes before the graph, the reverse of Write, so it is not left alone in between.
    // The lock and stem stay for the next copy.
    fs::remove(RecoveryDocumentFile(folder_, stem_), error);
    fs::remove(RecoveryGraphFile(folder_, stem_), error);
    lastGraph_.reset();
    lastDocument_.reset();
}

bool RecoveryWriter::MakeFolder() const
{
    std::error_code error;
    if (fs::is_directory(folder_, error))
        return true;
    if (!fs::create_directories(folder_, error))
        return false;
    // Reached only for a folder made here; an existing one keeps its permissions.
    fs::permissions(folder_, fs::perms::owner_all, error); // the user's work, for the user alone
    return true;
}

// Before this editor's first copy: a stem no other copy has, and its lock.
bool RecoveryWriter::TakeLock()
{
    if (lock_.Held())
        return true;
    std::random_device random;
    const std::string start = std::string(kRecoveryStemStart) + "-" +
                              std::to_string(std::chrono::system_clock::to_time_t(std::chrono::system_clock::now())) +
                              "-" + std::to_string(random() % 1000000);
    // A clash adds "-1", then "-2", up to "-99"; after that no lock is taken and the caller fails.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const std::string stem = attempt == 0 ? start : start + "-" + std::to_string(attempt);
        std::error_code error;
        // A free lock is not enough: an editor that is gone may have left its graph under this
        // stem, and writing would replace it.
        if (fs::exists(RecoveryGraphFile(folder_, stem), error) || !lock_.Acquire(RecoveryLockFile(folder_, stem)))
            continue;
        stem_ = stem;
        return true;
    }
    return false;
}
