// The editor's side of the history: where steps end, undo and redo, and the
// selection they leave behind.
#include <utility>

#include "current_canvas.h"
#include "editor.h"
#include "history.h"
#include "nodekit.h"

void Editor::EndStep(StepKind kind, std::string_view label)
{
    if (!history)
        return;
    // A field edit not yet ended belongs to whatever step ends now; a step
    // without a name of its own takes the field's.
    std::string fieldLabel;
    if (editedPinId_ != 0)
    {
        fieldLabel = std::move(editedLabel_);
        editedPinId_ = 0;
        if (kind == StepKind::Edit && label.empty())
            label = fieldLabel;
    }
    history->Commit(*this, kind, label);
}

void Editor::Touch()
{
    ++structureRevision_;
    if (history)
        history->TouchKnown();
}

void Editor::TouchValue()
{
    if (history)
        history->Touch();
}

uint64_t Editor::ChangeCount() const
{
    CurrentCanvas canvas(context);
    return (history ? history->ChangeCount() : 0) + nodekit::GetNodeMoveCount();
}

void Editor::TouchValue(const Pin& pin)
{
    if (history)
        history->TouchNode(pin.nodeId);
}

void Editor::TouchPins(const Pin& output, const Pin& input)
{
    TouchValue(output);
    TouchValue(input);
}

bool Editor::TakeStep(bool undo, DocumentState& document)
{
    if (!history)
        return false;
    if (editedPinId_ != 0)
        EndStep(StepKind::Edit);
    RestoredItems restored;
    if (!(undo ? history->Undo(*this, document, restored) : history->Redo(*this, document, restored)))
        return false;
    // Gestures and fields of the graph as it was end here.
    ForgetGestures();
    SelectAfterDraw(std::move(restored.nodes), std::move(restored.links));
    return true;
}

bool Editor::Undo(DocumentState& document) { return TakeStep(true, document); }
bool Editor::Redo(DocumentState& document) { return TakeStep(false, document); }

void Editor::SelectAfterDraw(std::vector<uint64_t> nodeIds, std::vector<uint64_t> linkIds)
{
    selectAfterDraw_ = true;
    nodesToSelect_ = std::move(nodeIds);
    linksToSelect_ = std::move(linkIds);
}

void Editor::ApplySelection()
{
    if (!selectAfterDraw_)
        return;
    selectAfterDraw_ = false;
    nodekit::ClearSelection();
    for (uint64_t id : nodesToSelect_)
        nodekit::SelectNode(id, true);
    for (uint64_t id : linksToSelect_)
        nodekit::SelectLink(id, true);
    nodesToSelect_.clear();
    linksToSelect_.clear();
}
