/*
 * Runs the layout and selection commands on the global editor; each does nothing while there is no
 * editor.
 */
#include "layout_commands.h"

#include <string>

#include "arrange.h"
#include "current_canvas.h"
#include "editor.h"
#include "edits.h"
#include "history.h"
#include "nodekit.h"
#include "shell_state.h"

void ArrangeCommand()
{
    if (!editor)
        return;
    const std::vector<uint64_t> selected = SelectedNodes(*editor);
    const size_t count = selected.empty() ? editor->nodes.size() : selected.size();
    // A result of 0 adds no undo step. Three selected nodes give "Arrange 3 Nodes"; with none
    // selected the whole graph is counted.
    if (ArrangeNodes(*editor, selected) > 0)
        editor->EndStep(StepKind::Named, "Arrange " + std::to_string(count) + (count == 1 ? " Node" : " Nodes"));
}

void AddFrameCommand() { if (editor) AddFrameAroundSelection(*editor); }
void SelectUpstreamCommand() { if (editor) SelectLinked(*editor, LinkedWay::Upstream); }
void SelectDownstreamCommand() { if (editor) SelectLinked(*editor, LinkedWay::Downstream); }
void SelectLinkedCommand() { if (editor) SelectLinked(*editor, LinkedWay::Both); }

void FrameSelectionCommand()
{
    if (!editor)
        return;
    // NavigateToSelection acts on nodekit's current editor, so `canvas` must live until the call
    // is done.
    CurrentCanvas canvas(editor->context);
    nodekit::NavigateToSelection();
}
