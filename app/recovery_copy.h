// The recovery copy: while the graph changes, at most once per interval, and
// when the program ends, the graph is written to the desktop's state folder
// as "recovery.bt", with the document's path beside it in
// "recovery-path.txt", so that "Recover Last Session..." brings the work back
// after a crash or a careless quit. A copy is written only when it differs
// from the last one; the graph as the program starts counts as copied, so a
// session that changes nothing leaves the previous session's copy alone. A
// session that does change its graph first moves the previous session's copy
// aside ("recovery-previous.bt", its path beside it), and that is the copy
// "Recover Last Session..." opens from then on: the work of a crashed run is
// never overwritten by the run started after it.
//
// A frame only takes a snapshot of the graph; a worker thread builds the text
// and writes the files. Failures are silent: the user, the document and the
// status line never hear of them.
#pragma once

#include <chrono>
#include <filesystem>

// From AppInit, once the editor exists.
void StartRecoveryCopies();
// From AppInit, after StartRecoveryCopies: when an earlier session's copy is
// on disk, the status line says so ("Recovery copy from 02:02:10 PM available:
// File > Recover Last Session...") until the graph first changes, or a file
// is loaded or saved.
void AnnounceRecoveryCopy();
// From AppFrame, after the canvas: hands a copy to the worker once the
// interval has passed since the last one, and ends the word of an earlier
// copy once the graph has changed.
void UpdateRecoveryCopy();
// How long until UpdateRecoveryCopy next hands a copy over; the most there
// is when this run keeps no copies. The loop wakes for it while idle.
std::chrono::milliseconds UntilRecoveryCopy();
// From AppShutdown, while the editor still exists: the last copy, written
// (or given up) by the time this returns; the worker is gone then.
void FinishRecoveryCopies();
// Blocks until the worker has written or dropped every copy handed to it.
void WaitForRecoveryCopies();

struct RecoveryCopy
{
    std::filesystem::path graph;    // the copy of the graph; empty: there is none
    std::filesystem::path document; // the document path saved beside it; empty: untitled
};

// Whether an earlier session's copy of the graph is on disk.
bool HasRecoveryCopy();
// The earlier session's copy, as it left it; moves it aside first (see above).
RecoveryCopy FindRecoveryCopy();
