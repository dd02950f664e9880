// Frames in the model: made, found, erased and selected. Their drawing and
// the gestures on them are in frame_canvas.cpp.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "current_canvas.h"
#include "edits.h"
#include "editor.h"
#include "history.h"
#include "nodekit.h"

// The order matters: AddFrameAroundSelection picks by the number of frames modulo the seven
// colours, so the first frame is Blue and so is one added when seven exist. The menu ticks a
// colour only on an exact match.
const std::vector<FrameColor>& FrameColors()
{
    static const std::vector<FrameColor> colors = {
        {"Blue", IM_COL32(70, 120, 200, 255)},  {"Green", IM_COL32(75, 155, 90, 255)},
        {"Orange", IM_COL32(205, 125, 45, 255)}, {"Purple", IM_COL32(140, 90, 180, 255)},
        {"Red", IM_COL32(190, 70, 70, 255)},     {"Yellow", IM_COL32(195, 175, 55, 255)},
        {"Grey", IM_COL32(120, 120, 130, 255)},
    };
    return colors;
}

// Ids are not compared, so two frames that look alike are the same here. Positions and sizes must
// match exactly, with no tolerance.
bool SameFrame(const GraphFrame& a, const GraphFrame& b)
{
    return a.title == b.title && a.position.x == b.position.x && a.position.y == b.position.y &&
           a.size.x == b.size.x && a.size.y == b.size.y && a.color == b.color;
}

// Returns null, with nothing added, when the ids have run out. The pointer leads into `frames` and
// lasts only until that list next changes.
GraphFrame* Editor::AddFrame(ImVec2 position, ImVec2 size, std::string title, ImU32 color)
{
    const int32_t id = NextId();
    if (id == 0)
        return nullptr;
    TouchFrames();
    GraphFrame& frame = frames.emplace_back();
    frame.id = static_cast<uint64_t>(id);
    frame.title = std::move(title);
    frame.position = position;
    frame.size = size;
    // Stored opaque, so the frame's colour can equal an entry of FrameColors. DrawFrames sets the
    // transparency itself.
    frame.color = color | IM_COL32_A_MASK;
    return &frame;
}

GraphFrame* Editor::FindFrame(uint64_t id)
{
    for (GraphFrame& frame : frames)
        if (frame.id == id)
            return &frame;
    return nullptr;
}

// Takes out the frames alone; the nodes inside stay. Ids left in selectedFrames_ do no more than
// linger, as SelectedFrames passes over them.
void Editor::EraseFrames(const std::vector<uint64_t>& ids)
{
    if (ids.empty())
        return;
    TouchFrames();
    auto doomed = [&](const GraphFrame& frame) { return std::find(ids.begin(), ids.end(), frame.id) != ids.end(); };
    frames.erase(std::remove_if(frames.begin(), frames.end(), doomed), frames.end());
}

// The result follows the order of `frames`, which is the drawing order, not the order of
// selection.
std::vector<uint64_t> Editor::SelectedFrames() const
{
    std::vector<uint64_t> ids;
    for (const GraphFrame& frame : frames)
        if (std::find(selectedFrames_.begin(), selectedFrames_.end(), frame.id) != selectedFrames_.end())
            ids.push_back(frame.id);
    return ids;
}

void Editor::SelectFrames(std::vector<uint64_t> ids) { selectedFrames_ = std::move(ids); }

// Only prepares the renaming: ShowFrameTitleField opens the field and takes the keyboard when it
// next runs.
void Editor::RenameFrame(uint64_t id)
{
    const GraphFrame* frame = FindFrame(id);
    if (!frame)
        return;
    renamingFrame_ = id;
    frameTitle_ = frame->title;
    focusFrameTitle_ = true;
}

// Frames are compared whole at every step: no node needs comparing for them.
void Editor::TouchFrames()
{
    // The constructor builds the first graph before it makes the history, so there may be none to
    // tell.
    if (history)
        history->TouchKnown();
}

bool AddFrameAroundSelection(Editor& editor)
{
    constexpr float kMargin = 30.0f;                 // canvas units around what it holds
    const ImVec2 kEmptySize(400.0f, 260.0f);         // a frame around nothing
    const std::vector<uint64_t> nodes = SelectedNodes(editor), held = editor.SelectedFrames();
    // Bounds turned inside out, so the first box added replaces them. If they are still that way
    // later (min.x > max.x), nothing was selected.
    ImVec2 min(FLT_MAX, FLT_MAX), max(-FLT_MAX, -FLT_MAX);
    auto add = [&](ImVec2 a, ImVec2 b) {
        min = ImVec2(std::min(min.x, a.x), std::min(min.y, a.y));
        max = ImVec2(std::max(max.x, b.x), std::max(max.y, b.y));
    };
    {
        CurrentCanvas canvas(editor.context);
        for (uint64_t id : nodes)
        {
            const ImVec2 position = nodekit::GetNodePosition(id), size = nodekit::GetNodeSize(id);
            add(position, ImVec2(position.x + size.x, position.y + size.y));
        }
    }
    // With frames 1 and 3 of four held, this becomes 1 and the new frame is rotated from place 4
    // to place 1, beneath both. With none held it stays at the end and the rotation changes
    // nothing.
    size_t beneath = editor.frames.size(); // the place of the first frame it holds
    for (size_t i = 0; i < editor.frames.size(); ++i)
        if (std::find(held.begin(), held.end(), editor.frames[i].id) != held.end())
        {
            const GraphFrame& frame = editor.frames[i];
            add(frame.position, ImVec2(frame.position.x + frame.size.x, frame.position.y + frame.size.y));
            beneath = std::min(beneath, i);
        }
    ImVec2 position, size;
    if (min.x > max.x)
    {
        position = PastePoint(editor);
        size = kEmptySize;
    }
    else
    {
        // Rounded outwards so the margin is never cut. Contents from x 100.5 to 300.2 give a left
        // side of 70, a right side of 331 and a width of 261. The top also leaves room for the
        // title bar.
        position = ImVec2(std::floor(min.x - kMargin), std::floor(min.y - kMargin - GraphFrame::kTitleHeight));
        size = ImVec2(std::ceil(max.x + kMargin) - position.x, std::ceil(max.y + kMargin) - position.y);
    }
    const std::vector<FrameColor>& colors = FrameColors();
    const GraphFrame* added = editor.AddFrame(position, size, "Frame", colors[editor.frames.size() % colors.size()].color);
    if (!added)
        return false;
    // Copied before the rotation, after which `added` may point to a different frame.
    const uint64_t id = added->id;
    std::rotate(editor.frames.begin() + static_cast<std::ptrdiff_t>(beneath), editor.frames.end() - 1, editor.frames.end());
    editor.SelectAfterDraw({}, {});
    editor.SelectFrames({id});
    editor.RenameFrame(id);
    editor.EndStep(StepKind::Named, "Add Frame");
    return true;
}
