// The recovery copy: the frame's share (when to copy, the snapshot) and the
// worker that writes it.
#include "recovery_copy.h"

#include <algorithm>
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
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "app.h"
#include "blend_file.h"
#include "editor.h"
#include "graph_snapshot.h"
#include "history.h"
#include "platform.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

const char* const kGraphFile = "recovery.bt";
const char* const kDocumentFile = "recovery-path.txt"; // UTF-8, no line break; empty: untitled
// Where the copy an earlier run left goes once this run writes its own.
const char* const kEarlierGraphFile = "recovery-previous.bt";
const char* const kEarlierDocumentFile = "recovery-previous-path.txt";
constexpr uintmax_t kLongestDocumentText = 64 * 1024;

using WriteFunction = std::function<FileResult(const fs::path& path, const std::string& bytes)>;

// The copy an earlier run left, kept from this run's own copies: before this
// run first writes one, it moves that copy aside, so that "Recover Last
// Session..." still finds the earlier work after this run has written. The
// UI thread and the worker both ask; the files are renamed under the lock.
class EarlierCopy
{
public:
    explicit EarlierCopy(fs::path folder) : folder_(std::move(folder)) {}

    // The files of the copy an earlier run left, where they are now.
    RecoveryCopy Files()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::error_code error;
        if (!movedAside_ && fs::exists(folder_ / kGraphFile, error))
            return RecoveryCopy{folder_ / kGraphFile, folder_ / kDocumentFile};
        return RecoveryCopy{folder_ / kEarlierGraphFile, folder_ / kEarlierDocumentFile};
    }

    // Moves the earlier run's copy (if any) aside, once per run. A copy of
    // two runs back that was there is replaced.
    void MoveAside()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (movedAside_)
            return;
        movedAside_ = true;
        std::error_code error;
        if (!fs::exists(folder_ / kGraphFile, error))
            return;
        // Removed first: renaming onto a file is not allowed everywhere.
        fs::remove(folder_ / kEarlierDocumentFile, error);
        fs::remove(folder_ / kEarlierGraphFile, error);
        if (fs::exists(folder_ / kDocumentFile, error))
            fs::rename(folder_ / kDocumentFile, folder_ / kEarlierDocumentFile, error);
        fs::rename(folder_ / kGraphFile, folder_ / kEarlierGraphFile, error);
    }

private:
    const fs::path folder_;
    std::mutex mutex_;
    bool movedAside_ = false;
};

// Writes the copies handed to it on a thread of its own. A copy handed over
// while another still waits replaces it: only the newest graph matters.
class RecoveryWriter
{
public:
    // `graph` and `document` are what counts as written already; `earlier`
    // outlives the writer.
    RecoveryWriter(fs::path folder, WriteFunction write, EarlierCopy& earlier, std::string graph,
                   std::string document)
        : folder_(std::move(folder)), write_(std::move(write)), earlier_(earlier), lastGraph_(std::move(graph)),
          lastDocument_(std::move(document)), thread_([this] { Run(); })
    {
    }

    // Writes the copy it still holds, then ends its thread.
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
            next_.emplace(Copy{std::move(graph), std::move(document)});
        }
        handed_.notify_one();
    }

    void Wait()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this] { return !next_ && !writing_; });
    }

private:
    struct Copy
    {
        GraphSnapshot graph;
        std::string document;
    };

    void Run()
    {
        for (;;)
        {
            std::optional<Copy> copy;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                handed_.wait(lock, [this] { return next_ || stopping_; });
                if (!next_)
                    return;
                copy.swap(next_);
                writing_ = true;
            }
            Write(*copy);
            copy.reset(); // the snapshot is freed here, not on the UI thread
            {
                std::lock_guard<std::mutex> lock(mutex_);
                writing_ = false;
            }
            idle_.notify_all();
        }
    }

    // The graph first: a document path never names a graph that is not there.
    void Write(const Copy& copy)
    {
        try
        {
            std::string text = BlendGraphText(copy.graph);
            if (text == lastGraph_ && copy.document == lastDocument_)
                return;
            if (!MakeFolder())
                return; // tried again with the next copy
            earlier_.MoveAside();
            if (!write_(folder_ / kGraphFile, text) || !write_(folder_ / kDocumentFile, copy.document))
                return;
            lastGraph_ = std::move(text);
            lastDocument_ = copy.document;
        }
        catch (const std::exception&)
        {
            // Out of memory or a path the file system refuses: no copy this time.
        }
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

    const fs::path folder_;
    const WriteFunction write_;
    EarlierCopy& earlier_;
    // What the files hold, as far as this run knows; the worker's alone.
    std::string lastGraph_;
    std::string lastDocument_;

    std::mutex mutex_;
    std::condition_variable handed_; // a copy or the stop
    std::condition_variable idle_;   // nothing left to write
    std::optional<Copy> next_;
    bool writing_ = false;
    bool stopping_ = false;
    std::thread thread_; // last: it starts once everything above is ready
};

struct RecoveryCopies
{
    fs::path folder; // empty: no copies
    Clock::duration interval{};
    Clock::time_point lastCopy;
    std::unique_ptr<EarlierCopy> earlier; // while there is a folder
    std::unique_ptr<RecoveryWriter> writer;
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
    }
}

} // namespace

void StartRecoveryCopies()
{
    RecoveryCopies& copies = Copies();
    copies.writer.reset();
    copies.earlier.reset();
    const Platform& platform = CurrentPlatform();
    copies.folder = platform.stateFolder ? platform.stateFolder() : fs::path();
    copies.interval = platform.recoveryInterval;
    copies.lastCopy = Clock::now();
    if (copies.folder.empty())
        return;
    copies.earlier = std::make_unique<EarlierCopy>(copies.folder);
    if (!editor)
        return;
    WriteFunction write = platform.writeFile;
    if (!write)
        write = [](const fs::path& path, const std::string& bytes) { return ReplaceFileContents(path, bytes); };
    try
    {
        copies.writer = std::make_unique<RecoveryWriter>(copies.folder, std::move(write), *copies.earlier,
                                                         BlendGraphText(*editor), DocumentText());
    }
    catch (const std::exception&)
    {
        // No thread to be had: this run keeps no copies.
    }
}

// "02:02:10 PM": the local time a file was last written, as the status line tells times.
std::string WrittenAt(const fs::path& path)
{
    std::error_code error;
    const fs::file_time_type written = fs::last_write_time(path, error);
    if (error)
        return std::string();
    const auto system = std::chrono::system_clock::now() +
                        std::chrono::duration_cast<std::chrono::system_clock::duration>(written - fs::file_time_type::clock::now());
    return LocalTimeText(std::chrono::system_clock::to_time_t(system), kTimeOfDayFormat);
}

void AnnounceRecoveryCopy()
{
    RecoveryCopies& copies = Copies();
    copies.notice.clear();
    if (!copies.earlier || !HasRecoveryCopy())
        return;
    const std::string at = WrittenAt(copies.earlier->Files().graph);
    copies.notice = "Recovery copy " + (at.empty() ? std::string() : "from " + at + " ") +
                    "available: File > Recover Last Session...";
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
    const Clock::time_point now = Clock::now();
    if (now - copies.lastCopy < copies.interval)
        return;
    copies.lastCopy = now;
    HandCopy(*copies.writer);
}

std::chrono::milliseconds UntilRecoveryCopy()
{
    const RecoveryCopies& copies = Copies();
    if (!copies.writer || !editor)
        return std::chrono::milliseconds::max();
    const Clock::duration left = copies.lastCopy + copies.interval - Clock::now();
    return std::max(std::chrono::ceil<std::chrono::milliseconds>(left), std::chrono::milliseconds(0));
}

void FinishRecoveryCopies()
{
    RecoveryCopies& copies = Copies();
    if (copies.writer && editor)
        HandCopy(*copies.writer);
    copies.writer.reset();
}

void WaitForRecoveryCopies()
{
    if (RecoveryWriter* writer = Copies().writer.get())
        writer->Wait();
}

bool HasRecoveryCopy()
{
    EarlierCopy* earlier = Copies().earlier.get();
    std::error_code error;
    return earlier && fs::is_regular_file(earlier->Files().graph, error);
}

RecoveryCopy FindRecoveryCopy()
{
    EarlierCopy* earlier = Copies().earlier.get();
    if (!earlier)
        return RecoveryCopy();
    // Aside before it is read, so that the worker does not move it meanwhile.
    earlier->MoveAside();
    const RecoveryCopy files = earlier->Files();
    std::error_code error;
    if (!fs::is_regular_file(files.graph, error))
        return RecoveryCopy();
    RecoveryCopy copy;
    copy.graph = files.graph;
    // Only what this program writes there: a regular file of one path.
    const fs::path& document = files.document;
    if (!fs::is_regular_file(document, error) || fs::file_size(document, error) > kLongestDocumentText || error)
        return copy;
    std::ifstream in(document, std::ios::binary);
    if (in.is_open())
        copy.document = fs::u8path(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    return copy;
}
