// Recovery copies: the frame's share (when to copy, the snapshot, which
// copies are offered); the worker that writes this editor's own is in
// recovery_writer.cpp.
#include "recovery_copy.h"

#include <algorithm>
#include <exception>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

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

constexpr uintmax_t kLongestDocumentText = 64 * 1024;

// The copies in `folder` whose editors are gone, the newest first.
std::vector<GoneCopy> GoneCopies(const fs::path& folder, const std::vector<fs::path>& passedOver)
{
    std::vector<GoneCopy> copies;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
    {
        const std::string name = entry->path().filename().u8string();
        const size_t ending = name.size() - std::min(name.size(), std::string(kRecoveryGraphEnd).size());
        if (name.rfind(kRecoveryStemStart, 0) != 0 || name.compare(ending, std::string::npos, kRecoveryGraphEnd) != 0 ||
            !entry->is_regular_file(error))
            continue;
        const std::string stem = name.substr(0, ending);
        if (LiveLock::IsHeld(RecoveryLockFile(folder, stem)) ||
            std::find(passedOver.begin(), passedOver.end(), entry->path()) != passedOver.end())
            continue;
        copies.push_back({{entry->path(), RecoveryDocumentFile(folder, stem)}, stem, entry->last_write_time(error)});
    }
    std::sort(copies.begin(), copies.end(), [](const GoneCopy& a, const GoneCopy& b) { return a.written > b.written; });
    return copies;
}

// The document path as the file beside the copy holds it: whole, UTF-8.
std::string DocumentText(const fs::path& document)
{
    if (document.empty())
        return std::string();
    std::error_code error;
    const fs::path whole = fs::absolute(document, error);
    return (error ? document : whole).u8string();
}

void HandCopy(RecoveryCopies& copies, Editor& editor, const fs::path& document)
{
    try
    {
        GraphSnapshot graph;
        TakeGraphSnapshot(editor, graph);
        copies.writer->Hand(std::move(graph), DocumentText(document));
    }
    catch (const std::exception&)
    {
        // Out of memory: no copy this time.
        copies.copyNow = true;
    }
}

// "02:02:10 PM": the local time a file was last written, as the status line tells times.
std::string WrittenAt(fs::file_time_type written)
{
    const auto system = std::chrono::system_clock::now() +
                        std::chrono::duration_cast<std::chrono::system_clock::duration>(written - fs::file_time_type::clock::now());
    return LocalTimeText(std::chrono::system_clock::to_time_t(system), kTimeOfDayFormat);
}

void FindGoneCopies(RecoveryCopies& copies)
{
    copies.gone = copies.folder.empty() ? std::vector<GoneCopy>() : GoneCopies(copies.folder, copies.passedOver);
}

} // namespace

void StartRecoveryCopies(RecoveryCopies& copies, const Platform& platform, Editor* editor)
{
    copies.writer.reset();
    copies.gone.clear();
    copies.passedOver.clear();
    copies.copyNow = false;
    copies.savedThisFrame = false;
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
    FindGoneCopies(copies);
}

void AnnounceRecoveryCopy(RecoveryCopies& copies)
{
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

void UpdateRecoveryCopy(RecoveryCopies& copies, Editor* editor, const fs::path& document)
{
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
    HandCopy(copies, *editor, document);
}

std::chrono::milliseconds UntilRecoveryCopy(const RecoveryCopies& copies, const Editor* editor)
{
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

void FinishRecoveryCopies(RecoveryCopies& copies, Editor* editor, const fs::path& document)
{
    if (copies.writer)
        copies.writer->Wait(); // a copy still being written may yet fail
    if (copies.writer && editor && !copies.savedThisFrame &&
        (copies.copyNow || copies.unwritten || copies.writer->Failures() != copies.failuresSeen ||
         copies.writer->MemoryFailures() != copies.memoryFailuresSeen || editor->ChangeCount() != copies.copiedRevision))
        HandCopy(copies, *editor, document);
    copies.savedThisFrame = false;
    copies.writer.reset();
}

void WaitForRecoveryCopies(RecoveryCopies& copies)
{
    if (RecoveryWriter* writer = copies.writer.get())
        writer->Wait();
}

void NoteGraphSaved(RecoveryCopies& copies, std::string_view bytes)
{
    if (!copies.writer)
        return;
    // A load or "New" is a step of the history, committed after this: the
    // revision to count from is the one at the end of the frame.
    copies.savedThisFrame = true;
    copies.copyNow = false;
    copies.writer->Saved(bytes);
}

void RequestRecoveryCopy(RecoveryCopies& copies) { copies.copyNow = true; }

bool HasRecoveryCopy(const RecoveryCopies& copies) { return !copies.gone.empty(); }

RecoveryCopy FindRecoveryCopy(RecoveryCopies& copies)
{
    FindGoneCopies(copies);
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

void TakeOverRecoveryCopy(RecoveryCopies& copies, const RecoveryCopy& copy, bool loaded, const Editor* editor)
{
    const auto found = std::find_if(copies.gone.begin(), copies.gone.end(),
                                    [&](const GoneCopy& gone) { return gone.files.graph == copy.graph; });
    if (found == copies.gone.end())
        return;
    if (!loaded)
        copies.passedOver.push_back(copy.graph);
    else if (copies.writer && editor && copies.writer->TakeOver(found->files, found->stem))
        copies.copiedRevision = editor->ChangeCount(); // the copy on disk is the graph
    else
        RequestRecoveryCopy(copies); // this editor's copy holds it instead
    FindGoneCopies(copies);
}
