// The minimap. Its picture is the content rasterised into cells of a couple
// of pixels, each row merged into runs of one colour: a frame draws at most
// one rectangle per cell however many nodes there are, and the raster is
// made again only when nodes or links change.
#include <cmath>

#include "nodekit_internal.h"

namespace nodekit {

namespace {

constexpr float kCell = 2.0f;     // minimap pixels per cell
constexpr float kMargin = 12.0f;  // from the editor's lower-right corner
constexpr ImU32 kLinkCell = 1;    // a cell only a link crosses
constexpr ImU32 kLinkColor = IM_COL32(200, 200, 200, 60);
constexpr ImU32 kBackground = IM_COL32(20, 20, 24, 200);
constexpr ImU32 kBorder = IM_COL32(255, 255, 255, 60);
constexpr ImU32 kViewFrame = IM_COL32(255, 255, 255, 200);

// Every node's rectangle together, walked again only after a change.
const ImRect& ContentBounds(EditorContext& ed)
{
    MinimapPicture& picture = ed.minimap;
    const uint64_t version = ed.shapeChanges + ed.nodeMoves;
    if (picture.boundsVersion != version)
    {
        picture.bounds = ImRect(ImVec2(FLT_MAX, FLT_MAX), ImVec2(-FLT_MAX, -FLT_MAX));
        for (const NodeData& node : ed.nodes)
            if (node.alive && !node.deleted)
                picture.bounds.Add(node.Rect());
        for (const Region& region : ed.regions)
            picture.bounds.Add(ImRect(region.min, region.max));
        picture.boundsVersion = version;
    }
    return picture.bounds;
}

ImU32 NodeColor(const EditorContext& ed, const NodeData& node)
{
    const ImU32 color = node.headerColor != 0 ? node.headerColor : ed.style.NodeBorderColor;
    return color | IM_COL32_A_MASK;
}

void Rebuild(EditorContext& ed, MinimapPicture& picture, const ImVec2& size, uint64_t version)
{
    picture.version = version;
    picture.size = size;
    picture.runs.clear();
    picture.content = ContentBounds(ed);
    const ImRect& content = picture.content;
    if (content.Min.x > content.Max.x)
        return;
    const ImVec2 extent(ImMax(content.GetWidth(), 1.0f), ImMax(content.GetHeight(), 1.0f));
    picture.scale = ImMin(size.x / extent.x, size.y / extent.y);
    picture.offset = (size - extent * picture.scale) * 0.5f;

    const int columns = ImMax(1, static_cast<int>(std::ceil(size.x / kCell)));
    const int rows = ImMax(1, static_cast<int>(std::ceil(size.y / kCell)));
    picture.cells.assign(static_cast<size_t>(columns) * rows, 0);
    auto cellX = [&](float x) { return ImClamp(static_cast<int>((picture.offset.x + (x - content.Min.x) * picture.scale) / kCell), 0, columns - 1); };
    auto cellY = [&](float y) { return ImClamp(static_cast<int>((picture.offset.y + (y - content.Min.y) * picture.scale) / kCell), 0, rows - 1); };

    // Links first, as straight lines: the nodes cover their ends.
    for (const LinkData& link : ed.links)
    {
        if (!link.alive || link.deleted || !link.hasGeometry)
            continue;
        const float x0 = static_cast<float>(cellX(link.p0.x)), y0 = static_cast<float>(cellY(link.p0.y));
        const float x1 = static_cast<float>(cellX(link.p3.x)), y1 = static_cast<float>(cellY(link.p3.y));
        const int steps = static_cast<int>(ImMax(std::fabs(x1 - x0), std::fabs(y1 - y0)));
        for (int s = 0; s <= steps; ++s)
        {
            const float t = steps > 0 ? static_cast<float>(s) / steps : 0.0f;
            const int x = static_cast<int>(x0 + (x1 - x0) * t + 0.5f), y = static_cast<int>(y0 + (y1 - y0) * t + 0.5f);
            picture.cells[static_cast<size_t>(y) * columns + x] = kLinkCell;
        }
    }
    for (const NodeData& node : ed.nodes)
    {
        if (!node.alive || node.deleted)
            continue;
        const ImU32 color = NodeColor(ed, node);
        const int xa = cellX(node.pos.x), xb = cellX(node.pos.x + node.size.x);
        const int ya = cellY(node.pos.y), yb = cellY(node.pos.y + node.size.y);
        for (int y = ya; y <= yb; ++y)
            for (int x = xa; x <= xb; ++x)
                picture.cells[static_cast<size_t>(y) * columns + x] = color;
    }

    // A run the row above ends in the same way grows down instead: a node
    // becomes one rectangle, not one per row of cells.
    size_t above = 0, aboveEnd = 0;
    for (int y = 0; y < rows; ++y)
    {
        const ImU32* row = &picture.cells[static_cast<size_t>(y) * columns];
        const size_t rowStart = picture.runs.size();
        for (int x = 0; x < columns;)
        {
            const ImU32 cell = row[x];
            int end = x + 1;
            while (end < columns && row[end] == cell)
                ++end;
            if (cell != 0)
            {
                const float x0 = x * kCell, x1 = end * kCell;
                const ImU32 color = cell == kLinkCell ? kLinkColor : cell;
                while (above < aboveEnd && picture.runs[above].x0 < x0)
                    ++above;
                const MinimapRun* up = above < aboveEnd ? &picture.runs[above] : nullptr;
                if (up && up->x0 == x0 && up->x1 == x1 && up->color == color && up->y1 == y * kCell)
                {
                    // Moved to this row's end, within reach of the next row; the old place is dropped.
                    MinimapRun grown = *up;
                    grown.y1 = (y + 1) * kCell;
                    picture.runs[above].color = 0;
                    picture.runs.push_back(grown);
                }
                else
                    picture.runs.push_back({x0, y * kCell, x1, (y + 1) * kCell, color});
            }
            x = end;
        }
        above = rowStart;
        aboveEnd = picture.runs.size();
    }
    // Drop the runs that grew into a copy.
    size_t kept = 0;
    for (const MinimapRun& run : picture.runs)
        if (run.color != 0)
            picture.runs[kept++] = run;
    picture.runs.resize(kept);
}

} // namespace

void Minimap(const ImVec2& unscaledSize)
{
    EditorContext& ed = Current();
    const ImVec2 size = unscaledSize * ed.displayScale;
    const float margin = kMargin * ed.displayScale;
    IM_ASSERT(ed.inBegin && ed.suspended && "nodekit: Minimap outside Suspend/Resume");
    MinimapPicture& picture = ed.minimap;
    const uint64_t version = ed.shapeChanges + ed.nodeMoves;
    if (version != picture.version || size.x != picture.size.x || size.y != picture.size.y)
        Rebuild(ed, picture, size, version);

    const ImVec2 max = ed.screenMin + ed.screenSize - ImVec2(margin, margin);
    const ImRect rect(max - size, max);
    ed.minimapRect = rect;
    ed.minimapFrame = ed.frame;

    // A window of its own over the canvas, so that a click in it reaches no
    // widget of a node beneath. Kept in front of the main window; popups and
    // menus stay above it.
    char name[48];
    ImFormatString(name, IM_ARRAYSIZE(name), "##nodekit-minimap-%p", static_cast<void*>(&ed));
    ImGui::SetNextWindowPos(rect.Min);
    ImGui::SetNextWindowSize(size);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::Begin(name, nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                    ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav);
    ImGui::PopStyleVar();
    if (!ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel))
        ImGui::BringWindowToDisplayFront(ImGui::GetCurrentWindow());
    const bool hovered = ImGui::IsWindowHovered();
    ed.minimapWindow = ImGui::GetCurrentWindow();

    ImDrawList* drawList = ImGui::GetWindowDrawList();
    drawList->AddRectFilled(rect.Min, rect.Max, kBackground, 4.0f);
    const ImRect& content = picture.content;
    const bool hasContent = content.Min.x <= content.Max.x;
    auto toMinimap = [&](ImVec2 canvas) {
        return rect.Min + picture.offset + (canvas - content.Min) * picture.scale;
    };
    // Regions are few: drawn as they are, beneath the nodes' picture.
    for (const Region& region : ed.regions)
    {
        const ImVec2 min = toMinimap(region.min), max = toMinimap(region.max);
        drawList->AddRectFilled(min, max, (region.color & ~IM_COL32_A_MASK) | IM_COL32(0, 0, 0, 90));
        drawList->AddRect(min, max, region.color | IM_COL32_A_MASK);
    }
    for (const MinimapRun& run : picture.runs)
        drawList->AddRectFilled(rect.Min + ImVec2(run.x0, run.y0), rect.Min + ImVec2(run.x1, run.y1), run.color);
    if (hasContent)
    {
        ImRect view(toMinimap(ed.viewRect.Min), toMinimap(ed.viewRect.Max));
        view.ClipWithFull(rect);
        drawList->AddRect(view.Min, view.Max, kViewFrame, 0.0f, 0, 1.5f);
    }
    drawList->AddRect(rect.Min, rect.Max, kBorder, 4.0f);

    // A press in the minimap, and the drag that follows it, centre the view
    // on the canvas point under the mouse.
    const ImGuiIO& io = ImGui::GetIO();
    if (!ed.minimapDragging && ImGui::IsMouseClicked(0) && hovered)
        ed.minimapDragging = true;
    if (ed.minimapDragging && !ImGui::IsMouseDown(0))
        ed.minimapDragging = false;
    if (ed.minimapDragging && hasContent && picture.scale > 0.0f)
    {
        const ImVec2 target = content.Min + (io.MousePos - rect.Min - picture.offset) / picture.scale;
        const ImVec2 half = ed.screenSize * (0.5f / ed.zoom);
        SetView(target - half, ed.zoom);
    }
    ImGui::End();
}

bool IsContentInView()
{
    EditorContext& ed = Current();
    const ImRect& content = ContentBounds(ed);
    return content.Min.x > content.Max.x || ed.viewRect.Contains(content);
}

} // namespace nodekit
