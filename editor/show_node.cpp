// Bringing one node or frame into view, for whatever names one to go to: the
// find bar's steps, the Problems list, the Conflicts list.
#define IMGUI_DEFINE_MATH_OPERATORS
#include "editor.h"
#include "nodekit.h"

namespace {

// Of the view a node must leave free around itself to count as fitting in it.
constexpr float kFitShare = 0.9f;

} // namespace

void Editor::HandleShowRequest()
{
    const uint64_t id = itemToShow_;
    itemToShow_ = 0;
    if (id == 0)
        return;
    if (FindFrame(id))
    {
        nodekit::ClearSelection();
        selectedFrames_.assign(1, id); // the canvas hears of it before the view moves
        nodekit::NavigateToSelection();
        return;
    }
    if (!FindNode(id))
        return;
    nodekit::ClearSelection();
    selectedFrames_.clear();
    nodekit::SelectNode(id);

    ImVec2 viewMin, viewMax;
    nodekit::GetViewRect(&viewMin, &viewMax);
    const ImVec2 view = viewMax - viewMin;
    const ImVec2 min = nodekit::GetNodePosition(id), size = nodekit::GetNodeSize(id);
    if (size.x > view.x * kFitShare || size.y > view.y * kFitShare)
    {
        nodekit::NavigateToSelection(); // too large at this zoom: framed
        return;
    }
    const ImVec2 centre = min + size * 0.5f;
    nodekit::SetView(centre - view * 0.5f, nodekit::GetCurrentZoom());
}
