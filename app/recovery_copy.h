// Recovery copies: while the graph holds work that no file holds, at most
// once per interval and when the program ends, each running editor writes
// the graph to the desktop's state folder as a copy of its own,
// "recovery-ID.bt", with the document's path beside it in
// "recovery-ID-path.txt", so that "Recover Last Session..." brings the work
// back after a crash or a careless quit. Editors share the folder: each one
// holds a lock file, "recovery-ID.lock", for as long as it runs (the system
// lets go of it however the program ends), and only the copies of editors
// that are gone are offered, the newest first.
//
// A copy is written only when the graph differs from what was last loaded
// or saved, and only when it changed since the last copy; a copy whose graph
// was then saved, or that goes back to what the file holds, is removed. A
// recovered copy becomes the recovering editor's own.
//
// A frame only takes a snapshot of the graph; a worker thread
// (recovery_writer.h) builds the text and writes the files. Failures are
// silent: the user, the document and the status line never hear of them.
//
// The shell keeps one RecoveryCopies for its run and hands it, with the
// editor and the document path where they matter, to each call here.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "recovery_writer.h"

class Editor;
struct Platform;

// A copy whose editor is gone.
struct GoneCopy
{
    RecoveryCopy files;
    std::string stem;
    std::filesystem::file_time_type written;
};

struct RecoveryCopies
{
    std::filesystem::path folder; // empty: no copies
    std::chrono::steady_clock::duration interval{};
    std::chrono::steady_clock::time_point lastCopy;
    bool copyNow = false;        // asked for, whatever the interval
    bool savedThisFrame = false; // the graph is as a file holds it once the frame's step is committed
    uint64_t copiedRevision = 0; // the graph's revision as of the last copy or save
    // A copy the writer could not write is tried again: with the next frame
    // when memory ran short (as a snapshot that could not be taken is), at the
    // next interval otherwise.
    uint64_t memoryFailuresSeen = 0;
    uint64_t failuresSeen = 0;
    bool unwritten = false;
    std::unique_ptr<RecoveryWriter> writer;
    std::vector<GoneCopy> gone;                    // offered, the newest first
    std::vector<std::filesystem::path> passedOver; // copies that could not be read this run
    std::string notice; // the status line's word of an earlier copy, while it shows
};

// From AppInit, once `editor` exists, in the state folder `platform` gives.
// Without one (as for the command-line tools) nothing is kept, found or told.
void StartRecoveryCopies(RecoveryCopies& copies, const Platform& platform, Editor* editor);
// From AppInit, after StartRecoveryCopies: when an editor that is gone left a
// copy, the status line says so ("Recovery copy from 02:02:10 PM available:
// File > Recover Last Session...", or "3 recovery copies, the newest from
// 02:02:10 PM, available: ...") until the graph first changes, or a file is
// loaded or saved.
void AnnounceRecoveryCopy(RecoveryCopies& copies);
// From AppFrame, after the canvas: hands a copy of `editor`'s graph, with the
// document path `document`, to the worker once the interval has passed since
// the last one and the graph changed since, and ends the word of an earlier
// copy once the graph has changed.
void UpdateRecoveryCopy(RecoveryCopies& copies, Editor* editor, const std::filesystem::path& document);
// How long until UpdateRecoveryCopy next has work; the most there is while
// the graph has not changed since the last copy, or this run keeps none. The
// loop wakes for it while idle.
std::chrono::milliseconds UntilRecoveryCopy(const RecoveryCopies& copies, const Editor* editor);
// From AppShutdown, while the editor still exists: the last copy, written
// (or given up, or removed) by the time this returns; the worker is gone then.
void FinishRecoveryCopies(RecoveryCopies& copies, Editor* editor, const std::filesystem::path& document);
// Blocks until the worker has written or dropped every copy handed to it.
void WaitForRecoveryCopies(RecoveryCopies& copies);
// The graph is now what a file holds, byte for byte `bytes` (as loaded or
// saved, or the new document's): it needs no copy until it changes, and this
// editor's copy, if any, goes.
void NoteGraphSaved(RecoveryCopies& copies, std::string_view bytes);
// Memory ran out: the next frame hands a copy, whatever the interval.
void RequestRecoveryCopy(RecoveryCopies& copies);

// Whether an editor that is gone left a copy this run has not tried yet.
bool HasRecoveryCopy(const RecoveryCopies& copies);
// The newest such copy, as its editor left it; empty when there is none.
RecoveryCopy FindRecoveryCopy(RecoveryCopies& copies);
// After `editor`'s graph was read from `copy`: the copy becomes this editor's
// own (the work it holds is now this editor's to keep), or, when `loaded` is
// false, is passed over for the rest of the run.
void TakeOverRecoveryCopy(RecoveryCopies& copies, const RecoveryCopy& copy, bool loaded, const Editor* editor);
