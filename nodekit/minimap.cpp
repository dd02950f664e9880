// The minimap. Its picture is the content rasterised into cells of a couple
// of pixels, each row merged into runs of one colour: a frame draws at most
// one rectangle per cell however many nodes there are, and the raster is
// painted again only where nodes or links changed.
#include <algorithm>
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

ImU32 NodeColor(const EditorContext& ed, const NodeData& node)
{
    const ImU32 color = node.headerColor != 0 ? node.headerColor : ed.style.NodeBorderColor;
    return color | IM_COL32_A_MASK;
}

// Cells, inclusive ranges: what a canvas rectangle covers, or what is painted anew.
struct CellRange
{
    int x0, y0, x1, y1;
};

class Painter
{
public:
    explicit Painter(MinimapPicture& picture) : p_(picture) {}

    int CellX(float x) const
    {
        return ImClamp(static_cast<int>((p_.offset.x + (x - p_.content.Min.x) * p_.scale) / kCell), 0, p_.columns - 1);
    }
    int CellY(float y) const
    {
        return ImClamp(static_cast<int>((p_.offset.y + (y - p_.content.Min.y) * p_.scale) / kCell), 0, p_.rows - 1);
    }
    CellRange Cover(const ImRect& rect) const { return {CellX(rect.Min.x), CellY(rect.Min.y), CellX(rect.Max.x), CellY(rect.Max.y)}; }
    // The canvas rectangle the cells show.
    ImRect CanvasOf(const CellRange& cells) const
    {
        auto canvas = [&](int cx, int cy) {
            return p_.content.Min + (ImVec2(cx * kCell, cy * kCell) - p_.offset) / p_.scale;
        };
        return ImRect(canvas(cells.x0, cells.y0), canvas(cells.x1 + 1, cells.y1 + 1));
    }
    void Clear(const CellRange& cells)
    {
        for (int y = cells.y0; y <= cells.y1; ++y)
            for (int x = cells.x0; x <= cells.x1; ++x)
                p_.cells[static_cast<size_t>(y) * p_.columns + x] = 0;
    }
    // A link as a straight line of cells; nodes cover its ends.
    void Link(const LinkData& link, const CellRange& clip)
    {
        const float x0 = static_cast<float>(CellX(link.p0.x)), y0 = static_cast<float>(CellY(link.p0.y));
        const float x1 = static_cast<float>(CellX(link.p3.x)), y1 = static_cast<float>(CellY(link.p3.y));
        const int steps = static_cast<int>(ImMax(std::fabs(x1 - x0), std::fabs(y1 - y0)));
        // Only the steps that can land within the clip, give or take one.
        int first = 0, last = steps;
        auto within = [&](float a, float b, int lo, int hi) {
            if (steps == 0 || a == b)
                return;
            const float s0 = (lo - 1 - a) / (b - a) * steps, s1 = (hi + 1 - a) / (b - a) * steps;
            first = ImMax(first, static_cast<int>(std::floor(ImMin(s0, s1))));
            last = ImMin(last, static_cast<int>(std::ceil(ImMax(s0, s1))));
        };
        within(x0, x1, clip.x0, clip.x1);
        within(y0, y1, clip.y0, clip.y1);
        for (int s = first; s <= last; ++s)
        {
            const float t = steps > 0 ? static_cast<float>(s) / steps : 0.0f;
            const int x = static_cast<int>(x0 + (x1 - x0) * t + 0.5f), y = static_cast<int>(y0 + (y1 - y0) * t + 0.5f);
            if (x >= clip.x0 && x <= clip.x1 && y >= clip.y0 && y <= clip.y1)
                p_.cells[static_cast<size_t>(y) * p_.columns + x] = kLinkCell;
        }
    }
    void Node(const NodeData& node, ImU32 color, const CellRange& clip)
    {
        const int xa = ImMax(CellX(node.pos.x), clip.x0), xb = ImMin(CellX(node.pos.x + node.size.x), clip.x1);
        const int ya = ImMax(CellY(node.pos.y), clip.y0), yb = ImMin(CellY(node.pos.y + node.size.y), clip.y1);
        for (int y = ya; y <= yb; ++y)
            for (int x = xa; x <= xb; ++x)
                p_.cells[static_cast<size_t>(y) * p_.columns + x] = color;
    }

private:
    MinimapPicture& p_;
};

// A run the row above ends in the same way grows down instead: a node
// becomes one rectangle, not one per row of cells.
void MakeRuns(MinimapPicture& picture)
{
    picture.runs.clear();
    const int columns = picture.columns, rows = picture.rows;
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

void Rebuild(EditorContext& ed, MinimapPicture& picture, const ImVec2& size)
{
    picture.built = true;
    picture.size = size;
    picture.runs.clear();
    picture.content = ContentBounds(ed);
    const ImRect& content = picture.content;
    if (content.Min.x > content.Max.x)
        return;
    const ImVec2 extent(ImMax(content.GetWidth(), 1.0f), ImMax(content.GetHeight(), 1.0f));
    picture.scale = ImMin(size.x / extent.x, size.y / extent.y);
    picture.offset = (size - extent * picture.scale) * 0.5f;
    picture.columns = ImMax(1, static_cast<int>(std::ceil(size.x / kCell)));
    picture.rows = ImMax(1, static_cast<int>(std::ceil(size.y / kCell)));
    picture.cells.assign(static_cast<size_t>(picture.columns) * picture.rows, 0);

    Painter paint(picture);
    const CellRange all{0, 0, picture.columns - 1, picture.rows - 1};
    // Links first: the nodes cover their ends.
    for (const LinkData& link : ed.links)
        if (link.alive && !link.deleted && link.hasGeometry)
            paint.Link(link, all);
    for (const NodeData& node : ed.nodes)
        if (node.alive && !node.deleted)
            paint.Node(node, NodeColor(ed, node), all);
    MakeRuns(picture);
}

// Paints again the cells of each changed rectangle, from what meets them
// now, in the order a rebuild paints: links, then nodes in pool order.
void Repaint(EditorContext& ed, MinimapPicture& picture)
{
    Painter paint(picture);
    std::vector<int>& found = picture.found;
    for (const ImRect& changed : ed.changedRects)
    {
        const CellRange cells = paint.Cover(changed);
        const ImRect area = paint.CanvasOf(cells);
        paint.Clear(cells);
        found.clear();
        ed.linkGrid.Query(area, [&](int index) {
            if (ed.links[index].bounds.Overlaps(area))
                found.push_back(index);
        });
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        for (int index : found)
        {
            const LinkData& link = ed.links[index];
            if (link.alive && !link.deleted && link.hasGeometry)
                paint.Link(link, cells);
        }
        found.clear();
        ed.nodeGrid.Query(area, [&](int index) {
            if (ed.nodes[index].Rect().Overlaps(area))
                found.push_back(index);
        });
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        for (int index : found)
        {
            const NodeData& node = ed.nodes[index];
            if (node.alive && !node.deleted)
                paint.Node(node, NodeColor(ed, node), cells);
        }
    }
    MakeRuns(picture);
}

// Brings the picture up to date: painted again where something changed, or
// made anew when its frame of the canvas moved, its size changed, or nodes
// not yet laid out (which the spatial index does not hold) are about.
void UpdatePicture(EditorContext& ed, MinimapPicture& picture, const ImVec2& size)
{
    const ImRect& content = ContentBounds(ed);
    const bool sameFrame = picture.built && size.x == picture.size.x && size.y == picture.size.y &&
                           content.Min.x == picture.content.Min.x && content.Min.y == picture.content.Min.y &&
                           content.Max.x == picture.content.Max.x && content.Max.y == picture.content.Max.y;
    if (!sameFrame || ed.changedEverywhere || ed.laidOutNodes != ed.liveNodes || content.Min.x > content.Max.x)
        Rebuild(ed, picture, size);
    else if (!ed.changedRects.empty())
        Repaint(ed, picture);
    ed.changedRects.clear();
    ed.changedEverywhere = false;
}

} // namespace

void Minimap(const ImVec2& unscaledSize)
{
    EditorContext& ed = Current();
    const ImVec2 size = unscaledSize * ed.displayScale;
    const float margin = kMargin * ed.displayScale;
    IM_ASSERT(ed.inBegin && ed.suspended && "nodekit: Minimap outside Suspend/Resume");
    MinimapPicture& picture = ed.minimap;
    UpdatePicture(ed, picture, size);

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
