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
// A frame only takes a snapshot of the graph; a worker thread builds the text
// and writes the files. Failures are silent: the user, the document and the
// status line never hear of them.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string_view>

// From AppInit, once the editor exists. Without a state folder (as for the
// command-line tools) nothing is kept, found or told.
void StartRecoveryCopies();
// From AppInit, after StartRecoveryCopies: when an editor that is gone left a
// copy, the status line says so ("Recovery copy from 02:02:10 PM available:
// File > Recover Last Session...", or "3 recovery copies, the newest from
// 02:02:10 PM, available: ...") until the graph first changes, or a file is
// loaded or saved.
void AnnounceRecoveryCopy();
// From AppFrame, after the canvas: hands a copy to the worker once the
// interval has passed since the last one and the graph changed since, and
// ends the word of an earlier copy once the graph has changed.
void UpdateRecoveryCopy();
// How long until UpdateRecoveryCopy next has work; the most there is while
// the graph has not changed since the last copy, or this run keeps none. The
// loop wakes for it while idle.
std::chrono::milliseconds UntilRecoveryCopy();
// From AppShutdown, while the editor still exists: the last copy, written
// (or given up, or removed) by the time this returns; the worker is gone then.
void FinishRecoveryCopies();
// Blocks until the worker has written or dropped every copy handed to it.
void WaitForRecoveryCopies();

// The graph is now what a file holds, byte for byte `bytes` (as loaded or
// saved, or the new document's): it needs no copy until it changes, and this
// editor's copy, if any, goes.
void NoteGraphSaved(std::string_view bytes);
// Memory ran out: the next frame hands a copy, whatever the interval.
void RequestRecoveryCopy();

struct RecoveryCopy
{
    std::filesystem::path graph;    // the copy of the graph; empty: there is none
    std::filesystem::path document; // the document path saved beside it; empty: untitled
};

// Whether an editor that is gone left a copy this run has not tried yet.
bool HasRecoveryCopy();
// The newest such copy, as its editor left it; empty when there is none.
RecoveryCopy FindRecoveryCopy();
// After the graph was read from `copy`: the copy becomes this editor's own
// (the work it holds is now this editor's to keep), or, when `loaded` is
// false, is passed over for the rest of the run.
void TakeOverRecoveryCopy(const RecoveryCopy& copy, bool loaded);
