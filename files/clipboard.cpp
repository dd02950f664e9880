// Copy, Cut and Paste through blend-tree text on the clipboard.
#include "clipboard.h"

#include <utility>

#include "blend_file.h"
#include "edits.h"
#include "editor.h"
#include "fragment.h"
#include "history.h"
#include "nodekit.h"

namespace {

// The reader and the writer leave no canvas current: put back the one that was.
class KeepCurrentCanvas
{
public:
    KeepCurrentCanvas() : previous_(nodekit::GetCurrentEditor()) {}
    ~KeepCurrentCanvas() { nodekit::SetCurrentEditor(previous_); }
    KeepCurrentCanvas(const KeepCurrentCanvas&) = delete;
    KeepCurrentCanvas& operator=(const KeepCurrentCanvas&) = delete;

private:
    nodekit::EditorContext* previous_;
};

} // namespace

std::string FragmentText(const Fragment& fragment)
{
    // Declared before scratch and so destroyed after it: the caller's canvas comes back once
    // scratch is gone.
    KeepCurrentCanvas keep;
    Editor scratch;
    scratch.nodes = fragment.nodes;
    scratch.links = fragment.links;
    scratch.frames = fragment.frames;
    // SetNodePosition works on the current canvas, so scratch's must be current before the loop;
    // positions[i] belongs to nodes[i].
    nodekit::SetCurrentEditor(scratch.context);
    for (size_t i = 0; i < fragment.nodes.size(); ++i)
        nodekit::SetNodePosition(fragment.nodes[i].id, fragment.positions[i]);
    return BlendGraphText(scratch);
}

bool ReadFragment(std::string_view text, Fragment& fragment)
{
    KeepCurrentCanvas keep;
    Editor scratch;
    // A refused text returns before fragment is touched.
    if (ParseBlendGraph(scratch, text).result != LoadResult::Loaded)
        return false;
    // The positions are read from scratch's canvas while scratch.nodes still holds the nodes; the
    // moves below take them away.
    nodekit::SetCurrentEditor(scratch.context);
    fragment.positions.clear();
    for (const Node& node : scratch.nodes)
        fragment.positions.push_back(nodekit::GetNodePosition(node.id));
    fragment.nodes = std::move(scratch.nodes);
    fragment.links = std::move(scratch.links);
    fragment.frames = std::move(scratch.frames);
    return true;
}

bool CopySelection(Editor& editor)
{
    const Fragment fragment = CopyNodes(editor, SelectedNodes(editor), editor.SelectedFrames());
    if (fragment.nodes.empty() && fragment.frames.empty())
        return false;
    ImGui::SetClipboardText(FragmentText(fragment).c_str());
    return true;
}

bool CutSelection(Editor& editor)
{
    // The deletion runs only when the copy succeeded, so with nothing selected the graph stays as
    // it is.
    return CopySelection(editor) && DeleteSelection(editor, StepKind::Cut);
}

bool PasteText(Editor& editor, std::string_view text, ImVec2 at)
{
    Fragment fragment;
    if (!ReadFragment(text, fragment) || (fragment.nodes.empty() && fragment.frames.empty()))
        return false;
    // Taken before the fragment is moved away. With the corner at (30,20) and at = (100,50),
    // everything shifts by (70,30).
    const ImVec2 corner = FragmentCorner(fragment);
    if (!InsertFragment(editor, std::move(fragment), ImVec2(at.x - corner.x, at.y - corner.y)))
        return false;
    // Reached only after the insertion, so a refused paste ends no step.
    editor.EndStep(StepKind::Paste);
    return true;
}

bool PasteClipboard(Editor& editor)
{
    const char* text = ImGui::GetClipboardText();
    return text && *text && PasteText(editor, text, PastePoint(editor));
}

bool ClipboardHoldsNodes()
{
    // Parses the whole text on each call and drops the result, so the cost grows with the
    // clipboard. True does not promise a paste: InsertFragment can still refuse.
    const char* text = ImGui::GetClipboardText();
    Fragment fragment;
    return text && *text && ReadFragment(text, fragment) && (!fragment.nodes.empty() || !fragment.frames.empty());
}
