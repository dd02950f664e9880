// Undo and redo of an editor's graph.
//
// The history keeps a copy of the graph as it was when the last step ended,
// and records a step as the difference between that copy and the graph: the
// nodes and links that went or came, with their places in the lists, the
// pins whose values changed, the nodes that moved, the id counter, and the
// frames as they were when any of them changed (a graph has few). Undo
// and redo apply a difference either way in time proportional to what it
// changed, plus one pass over a list whose places must be restored. A change
// that no step claimed is never lost: it goes into the next step. When memory
// runs out while a step is recorded or applied, the steps go and
// std::bad_alloc goes on; the next step starts from the graph as it is then.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Editor;

// What a step did; it names the step ("Delete 3 Nodes", "Edit Bone Name").
enum class StepKind : int
{
    Edit,      // a field, named by the label; without one, changes no step claimed
    Create,    // a node from the popup, named by the label (its type)
    Link,
    Delete,
    Move,
    Cut,
    Paste,
    Duplicate,
    Replace,   // the whole graph, named by the label (the command)
    Add,       // a node from the Add Node palette, named by the label (its type)
    Named,     // named by the label alone: "Arrange 12 Nodes", "Rename Frame"
};

// The conflicts of a merge that the document still holds; the shell's (it
// settles them), opaque here.
struct MergeConflicts;

// What replacing the whole graph changes besides the graph: the shell's
// document path and status line, and the merge conflicts left to settle.
struct DocumentState
{
    std::filesystem::path path;
    std::string status;
    std::shared_ptr<const MergeConflicts> conflicts;
};

// The nodes and links an undo or redo brought back or changed: the next selection.
struct RestoredItems
{
    std::vector<uint64_t> nodes;
    std::vector<uint64_t> links;
};

class History
{
public:
    // Once the steps together hold more than this the oldest go; the newest always stays.
    static constexpr size_t kByteLimit = size_t(64) << 20;

    History();
    ~History();
    History(const History&) = delete;
    History& operator=(const History&) = delete;

    // Forgets every step; the editor's graph as it is now is where the next step starts.
    void Reset(Editor& editor);
    // Ends a step: records what changed since the last one. False, and no
    // step, when nothing did. A new step drops the steps taken back.
    bool Commit(Editor& editor, StepKind kind, std::string_view label = {});
    // The same for a command that replaced the whole graph (`name`): the step
    // also keeps the document as it was before, and is recorded when only the
    // document changed.
    bool CommitReplacement(Editor& editor, std::string_view name, const DocumentState& before,
                           const DocumentState& now);
    // The graph may have changed since the last step ended or the last undo
    // or redo: the next undo or redo first ends a step for what did. Node
    // positions need no word: the canvas counts every move.
    //
    // What the editor tells of a change spares comparing the whole graph.
    // TouchKnown: nodes or links came or went, or nodes moved, and no pin
    // value changed but in the nodes named with TouchNode. A step after
    // those finds the lists' changes and compares the named nodes' values
    // only. After Touch, or when nothing was told at all (a value written
    // straight into a pin), it compares everything.
    void Touch()
    {
        settled_ = false;
        everything_ = true;
        ++changeCount_;
    }
    void TouchKnown()
    {
        settled_ = false;
        told_ = true;
        ++changeCount_;
    }
    void TouchNode(uint64_t id)
    {
        TouchKnown();
        changedNodes_.push_back(id);
    }
    // Grows with every step, undo and redo, reset and touch: the graph may
    // have changed since it last read the same. Node moves are the canvas's to count.
    uint64_t ChangeCount() const { return changeCount_; }

    // Puts the nodes back on the canvas where the last step left them: after
    // a load that ran out of memory, whose nodes took the old ones' ids and
    // places, and gave the old nodes back (blend_file.h).
    void PutBackPlaces(Editor& editor);

    bool CanUndo() const { return done_ > 0; }
    bool CanRedo() const { return done_ < steps_.size(); }
    // The name of the step Undo or Redo would take; empty when there is none.
    std::string UndoName() const;
    std::string RedoName() const;
    // Takes the last step back, or brings the last one taken back again. A
    // replacement swaps `document` with the one it kept. `restored` receives
    // what came back. False when there is nothing to do.
    bool Undo(Editor& editor, DocumentState& document, RestoredItems& restored);
    bool Redo(Editor& editor, DocumentState& document, RestoredItems& restored);

    // The graph as the steps have it now: the same number whenever undo and
    // redo come back to the same place, a new one for every new step.
    uint64_t Revision() const;
    // The graph as it is now is the one in the document's file (it was just
    // saved, or opened, or is the untouched default); ForgetSaved: no place
    // is. A replacement step keeps the mark of the document it replaced, so
    // undoing an Open brings back whether that document was saved.
    void MarkSaved() { savedRevision_ = Revision(); }
    void ForgetSaved() { savedRevision_ = 0; }
    // Whether the graph may differ from the document's file: a change since
    // the mark, or one no step has claimed yet.
    bool Modified() const { return !settled_ || Revision() != savedRevision_; }

    size_t StepCount() const { return steps_.size(); }
    // How many steps Undo can take back.
    size_t UndoCount() const { return done_; }
    // Memory the steps hold, about; the copy of the graph is not counted.
    size_t Bytes() const { return bytes_; }

private:
    struct Graph;
    struct Step;

    // Fills `step` with the way back from the editor's graph to the copy,
    // and brings the copy up to the editor's graph.
    void Record(Editor& editor, Step& step);
    bool Keep(std::unique_ptr<Step> step);
    void Apply(Editor& editor, Step& step, DocumentState& document, RestoredItems& restored);
    // Ends a step for what changed since the last one, if anything may have.
    void Settle(Editor& editor);
    bool CommitStep(Editor& editor, StepKind kind, std::string_view label);
    // Memory ran out while a step was recorded or applied: the copy of the
    // graph may be half brought up to date, so it goes with every step (their
    // memory back), and the next step starts afresh from the graph as it is.
    void Lose();
    // After Lose: the graph as it is now is where the steps start again; no step this time.
    bool StartOverIfLost(Editor& editor);
    // What the editor told is in the copy now.
    void Forget();

    std::unique_ptr<Graph> committed_;
    // Steps [0, done_) can be taken back, steps [done_, end) brought back.
    std::deque<std::unique_ptr<Step>> steps_;
    size_t done_ = 0;
    size_t bytes_ = 0;
    bool settled_ = true;
    bool lost_ = false;
    uint64_t changeCount_ = 0;
    uint64_t canvasMoves_ = 0; // the canvas's count of moves as of the copy
    // Revisions: each step's is the graph after it; before the oldest step, the base.
    uint64_t nextRevision_ = 1;
    uint64_t baseRevision_ = 0;
    uint64_t savedRevision_ = 0;
    // What the editor told since the copy was last brought up to date.
    bool everything_ = false;
    bool told_ = false;
    std::vector<uint64_t> changedNodes_;
};
