// Recovery copies: the frame's share (when to copy, the snapshot, which
// copies are offered) and the worker that writes this editor's own.
#include "recovery_copy.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <exception>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "blend_file.h"
#include "editor.h"
#include "graph_snapshot.h"
#include "history.h"
#include "live_lock.h"
#include "platform.h"
#include "shell_state.h"
#include "time_text.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// A copy's files share a stem: STEM ".bt", STEM "-path.txt" (UTF-8, no line
// break; empty: untitled) and, while its editor runs, STEM ".lock". Copies of
// earlier versions ("recovery.bt", "recovery-previous.bt") fit the pattern
// and have no lock: they count as gone.
const char* const kStemStart = "recovery";
const char* const kGraphEnd = ".bt";
const char* const kDocumentEnd = "-path.txt";
const char* const kLockEnd = ".lock";
constexpr uintmax_t kLongestDocumentText = 64 * 1024;

using WriteFunction = std::function<FileResult(const fs::path& path, const std::string& bytes)>;
using TextHash = size_t;

TextHash HashOf(std::string_view text) { return std::hash<std::string_view>()(text); }

fs::path GraphFile(const fs::path& folder, const std::string& stem) { return folder / (stem + kGraphEnd); }
fs::path DocumentFile(const fs::path& folder, const std::string& stem) { return folder / (stem + kDocumentEnd); }
fs::path LockFile(const fs::path& folder, const std::string& stem) { return folder / (stem + kLockEnd); }

struct GoneCopy
{
    RecoveryCopy files;
    std::string stem;
    fs::file_time_type written;
};

// The copies in `folder` whose editors are gone, the newest first.
std::vector<GoneCopy> GoneCopies(const fs::path& folder, const std::vector<fs::path>& passedOver)
{
    std::vector<GoneCopy> copies;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
    {
        const std::string name = entry->path().filename().u8string();
        const size_t ending = name.size() - std::min(name.size(), std::string(kGraphEnd).size());
        if (name.rfind(kStemStart, 0) != 0 || name.compare(ending, std::string::npos, kGraphEnd) != 0 ||
            !entry->is_regular_file(error))
            continue;
        const std::string stem = name.substr(0, ending);
        if (LiveLock::IsHeld(LockFile(folder, stem)) ||
            std::find(passedOver.begin(), passedOver.end(), entry->path()) != passedOver.end())
            continue;
        copies.push_back({{entry->path(), DocumentFile(folder, stem)}, stem, entry->last_write_time(error)});
    }
    std::sort(copies.begin(), copies.end(), [](const GoneCopy& a, const GoneCopy& b) { return a.written > b.written; });
    return copies;
}

// Writes the copies handed to it on a thread of its own, under a lock file
// it takes before its first copy. A copy handed over while another still
// waits replaces it: only the newest graph matters.
class RecoveryWriter
{
public:
    // The graph as the program starts counts as saved: `saved` is its text.
    RecoveryWriter(fs::path folder, WriteFunction write, std::string_view saved)
        : folder_(std::move(folder)), write_(std::move(write)), saved_(HashOf(saved)), thread_([this] { Run(); })
    {
    }

    // Writes the copy it still holds, then ends its thread and lets go of the lock.
    ~RecoveryWriter()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        handed_.notify_one();
        thread_.join();
    }

    RecoveryWriter(const RecoveryWriter&) = delete;
    RecoveryWriter& operator=(const RecoveryWriter&) = delete;

    void Hand(GraphSnapshot graph, std::string document)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            next_.emplace(Request{std::move(graph), std::move(document), false});
        }
        handed_.notify_one();
    }

    // The graph is as a file holds it (`saved`): no copy is needed.
    void Saved(std::string_view saved)
    {
        const TextHash hash = HashOf(saved);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            saved_ = hash;
            next_.emplace(Request{GraphSnapshot(), std::string(), true});
        }
        handed_.notify_one();
    }

    // Makes the gone copy `copy` (of stem `stem`) this editor's own, in
    // place of its own copy; false when it could not (another editor was
    // quicker), and this editor's copy is then still to be written.
    bool TakeOver(const RecoveryCopy& copy, const std::string& stem)
    {
        Wait();
        std::lock_guard<std::mutex> lock(files_);
        {
            std::lock_guard<std::mutex> handing(mutex_);
            saved_.reset(); // work no file holds
        }
        // Unknown from here on: the next copy is written whole.
        lastGraph_.reset();
        lastDocument_.reset();
        if (!TakeLock() || !RenameOnto(copy.graph, GraphFile(folder_, stem_)))
            return false;
        std::error_code error;
        if (!RenameOnto(copy.document, DocumentFile(folder_, stem_)))
            fs::remove(DocumentFile(folder_, stem_), error);
        LiveLock::RemoveIfFree(LockFile(folder_, stem));
        return true;
    }

    void Wait()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this] { return !next_ && !writing_; });
    }

    bool Busy()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return next_ || writing_;
    }

    // Grow with every copy that could not be written: for want of memory,
    // or for any other reason (a full disk, a folder that cannot be made).
    uint64_t MemoryFailures() const { return memoryFailures_.load(); }
    uint64_t Failures() const { return failures_.load(); }

private:
    struct Request
    {
        GraphSnapshot graph;
        std::string document;
        bool remove = false; // instead of a copy: no copy at all
    };

    void Run()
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
    void Write(const Request& copy, std::optional<TextHash> saved)
    {
        try
        {
            std::string text = BlendGraphText(copy.graph);
            if (saved && HashOf(text) == *saved)
            {
                RemoveOwnCopy(); // back to what the file holds
                return;
            }
            if (text == lastGraph_ && copy.document == lastDocument_)
                return;
            if (!MakeFolder() || !TakeLock() || !write_(GraphFile(folder_, stem_), text) ||
                !write_(DocumentFile(folder_, stem_), copy.document))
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

    // Renaming onto a file is not allowed everywhere: then it goes first.
    static bool RenameOnto(const fs::path& from, const fs::path& to)
    {
        std::error_code error;
        fs::rename(from, to, error);
        if (error && fs::exists(from, error) && fs::remove(to, error))
            fs::rename(from, to, error);
        return !error && !fs::exists(from, error);
    }

    void RemoveOwnCopy()
    {
        if (stem_.empty())
            return;
        std::error_code error;
        fs::remove(DocumentFile(folder_, stem_), error);
        fs::remove(GraphFile(folder_, stem_), error);
        lastGraph_.reset();
        lastDocument_.reset();
    }

    bool MakeFolder() const
    {
        std::error_code error;
        if (fs::is_directory(folder_, error))
            return true;
        if (!fs::create_directories(folder_, error))
            return false;
        fs::permissions(folder_, fs::perms::owner_all, error); // the user's work, for the user alone
        return true;
    }

    // Before this editor's first copy: a stem no other copy has, and its lock.
    bool TakeLock()
    {
        if (lock_.Held())
            return true;
        std::random_device random;
        const std::string start = std::string(kStemStart) + "-" +
                                  std::to_string(std::chrono::system_clock::to_time_t(std::chrono::system_clock::now())) +
                                  "-" + std::to_string(random() % 1000000);
        for (int attempt = 0; attempt < 100; ++attempt)
        {
            const std::string stem = attempt == 0 ? start : start + "-" + std::to_string(attempt);
            std::error_code error;
            if (fs::exists(GraphFile(folder_, stem), error) || !lock_.Acquire(LockFile(folder_, stem)))
                continue;
            stem_ = stem;
            return true;
        }
        return false;
    }

    const fs::path folder_;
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

struct RecoveryCopies
{
    fs::path folder; // empty: no copies
    Clock::duration interval{};
    Clock::time_point lastCopy;
    bool copyNow = false;         // asked for, whatever the interval
    bool savedThisFrame = false;  // the graph is as a file holds it once the frame's step is committed
    uint64_t copiedRevision = 0;  // the graph's revision as of the last copy or save
    // A copy the writer could not write is tried again: with the next frame
    // when memory ran short (as a snapshot that could not be taken is), at the
    // next interval otherwise.
    uint64_t memoryFailuresSeen = 0;
    uint64_t failuresSeen = 0;
    bool unwritten = false;
    std::unique_ptr<RecoveryWriter> writer;
    std::vector<GoneCopy> gone;   // offered, the newest first
    std::vector<fs::path> passedOver; // copies that could not be read this run
    std::string notice; // the status line's word of an earlier copy, while it shows
};

RecoveryCopies& Copies()
{
    static RecoveryCopies copies;
    return copies;
}

// The document path as the file beside the copy holds it: whole, UTF-8.
std::string DocumentText()
{
    if (currentPath.empty())
        return std::string();
    std::error_code error;
    const fs::path whole = fs::absolute(currentPath, error);
    return (error ? currentPath : whole).u8string();
}

void HandCopy(RecoveryWriter& writer)
{
    try
    {
        GraphSnapshot graph;
        TakeGraphSnapshot(*editor, graph);
        writer.Hand(std::move(graph), DocumentText());
    }
    catch (const std::exception&)
    {
        // Out of memory: no copy this time.
        Copies().copyNow = true;
    }
}

// "02:02:10 PM": the local time a file was last written, as the status line tells times.
std::string WrittenAt(fs::file_time_type written)
{
    const auto system = std::chrono::system_clock::now() +
                        std::chrono::duration_cast<std::chrono::system_clock::duration>(written - fs::file_time_type::clock::now());
    return LocalTimeText(std::chrono::system_clock::to_time_t(system), kTimeOfDayFormat);
}

void FindGoneCopies()
{
    RecoveryCopies& copies = Copies();
    copies.gone = copies.folder.empty() ? std::vector<GoneCopy>() : GoneCopies(copies.folder, copies.passedOver);
}

} // namespace

void StartRecoveryCopies()
{
    RecoveryCopies& copies = Copies();
    copies.writer.reset();
    copies.gone.clear();
    copies.passedOver.clear();
    copies.copyNow = false;
    copies.savedThisFrame = false;
    const Platform& platform = CurrentPlatform();
    copies.folder = platform.stateFolder ? platform.stateFolder() : fs::path();
    copies.interval = platform.recoveryInterval;
    copies.lastCopy = Clock::now();
    if (copies.folder.empty() || !editor)
        return;
    copies.copiedRevision = editor->ChangeCount();
    WriteFunction write = platform.writeFile;
    if (!write)
        write = [](const fs::path& path, const std::string& bytes) { return ReplaceFileContents(path, bytes); };
    try
    {
        copies.writer = std::make_unique<RecoveryWriter>(copies.folder, std::move(write), BlendGraphText(*editor));
    }
    catch (const std::exception&)
    {
        // No thread to be had: this run keeps no copies.
    }
    FindGoneCopies();
}

void AnnounceRecoveryCopy()
{
    RecoveryCopies& copies = Copies();
    copies.notice.clear();
    if (copies.gone.empty())
        return;
    const std::string at = WrittenAt(copies.gone.front().written);
    if (copies.gone.size() == 1)
        copies.notice = "Recovery copy " + (at.empty() ? std::string() : "from " + at + " ") + "available";
    else
        copies.notice = std::to_string(copies.gone.size()) + " recovery copies, the newest from " + at + ", available";
    copies.notice += ": File > Recover Last Session...";
    statusText = copies.notice;
}

void UpdateRecoveryCopy()
{
    RecoveryCopies& copies = Copies();
    // The word of an earlier copy goes with the first change; a load or a
    // save has put its own text there already.
    if (!copies.notice.empty())
    {
        if (statusText == copies.notice && editor && editor->history->CanUndo())
            statusText.clear();
        if (statusText != copies.notice)
            copies.notice.clear();
    }
    if (!copies.writer || !editor)
        return;
    if (const uint64_t failures = copies.writer->MemoryFailures(); failures != copies.memoryFailuresSeen)
    {
        copies.memoryFailuresSeen = failures;
        copies.copyNow = true;
    }
    if (const uint64_t failures = copies.writer->Failures(); failures != copies.failuresSeen)
    {
        copies.failuresSeen = failures;
        copies.unwritten = true;
    }
    if (copies.savedThisFrame)
    {
        copies.savedThisFrame = false;
        copies.copiedRevision = editor->ChangeCount();
        copies.unwritten = false;
    }
    const Clock::time_point now = Clock::now();
    if (now - copies.lastCopy < copies.interval && !copies.copyNow)
        return;
    const uint64_t revision = editor->ChangeCount();
    if (revision == copies.copiedRevision && !copies.copyNow && !copies.unwritten)
        return; // nothing changed since the last copy: no snapshot
    copies.lastCopy = now;
    copies.copiedRevision = revision;
    copies.copyNow = false;
    copies.unwritten = false;
    HandCopy(*copies.writer);
}

std::chrono::milliseconds UntilRecoveryCopy()
{
    const RecoveryCopies& copies = Copies();
    if (!copies.writer || !editor)
        return std::chrono::milliseconds::max();
    std::chrono::milliseconds until = std::chrono::milliseconds::max();
    if (copies.copyNow)
        until = std::chrono::milliseconds(0);
    else if (copies.unwritten || editor->ChangeCount() != copies.copiedRevision)
    {
        const Clock::duration left = copies.lastCopy + copies.interval - Clock::now();
        until = std::max(std::chrono::ceil<std::chrono::milliseconds>(left), std::chrono::milliseconds(0));
    }
    // While a copy is being written, look again soon whether it failed.
    constexpr std::chrono::milliseconds kWhileWriting(1000);
    return copies.writer->Busy() ? std::min(until, kWhileWriting) : until;
}

void FinishRecoveryCopies()
{
    RecoveryCopies& copies = Copies();
    if (copies.writer)
        copies.writer->Wait(); // a copy still being written may yet fail
    if (copies.writer && editor && !copies.savedThisFrame &&
        (copies.copyNow || copies.unwritten || copies.writer->Failures() != copies.failuresSeen ||
         copies.writer->MemoryFailures() != copies.memoryFailuresSeen || editor->ChangeCount() != copies.copiedRevision))
        HandCopy(*copies.writer);
    copies.savedThisFrame = false;
    copies.writer.reset();
}

void WaitForRecoveryCopies()
{
    if (RecoveryWriter* writer = Copies().writer.get())
        writer->Wait();
}

void NoteGraphSaved(std::string_view bytes)
{
    RecoveryCopies& copies = Copies();
    if (!copies.writer || !editor)
        return;
    // A load or "New" is a step of the history, committed after this: the
    // revision to count from is the one at the end of the frame.
    copies.savedThisFrame = true;
    copies.copyNow = false;
    copies.writer->Saved(bytes);
}

void RequestRecoveryCopy() { Copies().copyNow = true; }

bool HasRecoveryCopy() { return !Copies().gone.empty(); }

RecoveryCopy FindRecoveryCopy()
{
    FindGoneCopies();
    const RecoveryCopies& copies = Copies();
    if (copies.gone.empty())
        return RecoveryCopy();
    RecoveryCopy copy;
    copy.graph = copies.gone.front().files.graph;
    // Only what this program writes there: a regular file of one path.
    const fs::path& document = copies.gone.front().files.document;
    std::error_code error;
    if (!fs::is_regular_file(document, error) || fs::file_size(document, error) > kLongestDocumentText || error)
        return copy;
    std::ifstream in(document, std::ios::binary);
    if (in.is_open())
        copy.document = fs::u8path(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    return copy;
}

void TakeOverRecoveryCopy(const RecoveryCopy& copy, bool loaded)
{
    RecoveryCopies& copies = Copies();
    const auto found = std::find_if(copies.gone.begin(), copies.gone.end(),
                                    [&](const GoneCopy& gone) { return gone.files.graph == copy.graph; });
    if (found == copies.gone.end())
        return;
    if (!loaded)
        copies.passedOver.push_back(copy.graph);
    else if (copies.writer && editor && copies.writer->TakeOver(found->files, found->stem))
        copies.copiedRevision = editor->ChangeCount(); // the copy on disk is the graph
    else
        RequestRecoveryCopy(); // this editor's copy holds it instead
    FindGoneCopies();
}
