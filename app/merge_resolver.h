// Settling in the editor the conflicts a merge recorded in its file
// (conflict_record.h): the document's conflicts, a side chosen for each on
// the graph, and the file a save writes while some are left.
//
// The state is never changed in place: each choice makes a new one, and the
// document holds it through a shared pointer, so that a step the history
// takes back brings back the conflicts as they were with the graph.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "conflict_record.h"

class Editor;

struct MergeConflicts
{
    ConflictRecord record;
    std::vector<bool> settled; // per conflict: a side was chosen
    // Per node of the record (the graph's, then the removed ones): its id
    // in the editor, 0 while it is not in the graph.
    std::vector<uint64_t> nodeIds;
    // Per frame of the record's graph: its id in the editor.
    std::vector<uint64_t> frameIds;
};

// The conflicts of the document; null when it has none. A file opened
// replaces them with its own.
const std::shared_ptr<const MergeConflicts>& DocumentConflicts();
void SetDocumentConflicts(std::shared_ptr<const MergeConflicts> conflicts);

// The conflicts that the file `bytes`, just read into `editor`, records of
// its graph; null when none (or none that belongs to this graph).
std::shared_ptr<const MergeConflicts> ConflictsOfLoadedFile(Editor& editor, std::string_view bytes);

// How many conflicts are not settled yet.
size_t OpenConflicts(const MergeConflicts& conflicts);
// The id in the editor of node `node` of the record when it is in the graph; 0 otherwise.
uint64_t NodeIdOf(Editor& editor, const MergeConflicts& conflicts, int node);
// The id in the editor of what conflict `conflict` concerns, a node or a
// frame, when it is in the graph; 0 otherwise.
uint64_t ItemIdOf(Editor& editor, const MergeConflicts& conflicts, size_t conflict);
// Whether "Use Theirs" can be made: a link from a node that is not in the
// graph (one ours deleted, not brought back) cannot.
bool CanUseTheirs(Editor& editor, const MergeConflicts& conflicts, size_t conflict);

// Gives conflict `conflict` the side chosen on the graph of `editor`: the
// place, the value or the input's link of that side; for a node one side
// deleted, "Use Theirs" deletes it (with its links) or brings it back as
// theirs had it, with its links. For a frame: its title, place, size or
// colour of that side; one side deleted: the frame gone, or kept (brought
// back as theirs had it). "Use Ours" keeps or puts back ours' side.
// The conflicts with this one settled.
std::shared_ptr<const MergeConflicts> ChooseSide(Editor& editor, const MergeConflicts& conflicts, size_t conflict,
                                                 bool theirs);

// The bytes a save of `editor` writes: the graph, and the record of the
// conflicts still open (none: the plain graph), its nodes counted as this
// save numbers them.
std::string DocumentText(Editor& editor, const MergeConflicts* conflicts);
