// Links: cubic curves from an output pivot (leaving rightwards) to an input
// pivot (arriving from the left). Each link keeps its curve's bounds and grid
// cells, rebuilt only when an end or the tangent length changes.
#include <cfloat>
#include <cmath>

#include "nodekit_internal.h"

namespace nodekit {

namespace {

constexpr int HitSegments = 24;
constexpr float kStraightBelow = 6.0f; // pixels: a link this small on screen is drawn straight

// Weighs the four control points with the cubic Bernstein polynomials. At t = 1 only e is left, so
// the last chord of the hit tests ends exactly on p3.
ImVec2 CurvePoint(const Bezier& c, float t)
{
    const float u = 1.0f - t;
    const float a = u * u * u, b = 3 * u * u * t, d = 3 * u * t * t, e = t * t * t;
    return ImVec2(a * c.p0.x + b * c.p1.x + d * c.p2.x + e * c.p3.x, a * c.p0.y + b * c.p1.y + d * c.p2.y + e * c.p3.y);
}

// Parameters in (0, 1) where one coordinate of the curve has an extremum.
int Extrema(float p0, float p1, float p2, float p3, float* out)
{
    // A third of the curve's derivative, written as a*t^2 + b*t + c; its roots are the extrema.
    const float a = -p0 + 3 * p1 - 3 * p2 + p3;
    const float b = 2 * (p0 - 2 * p1 + p2);
    const float c = p1 - p0;
    int n = 0;
    // With a near zero the quadratic formula would divide by almost nothing, so the linear
    // equation is solved instead. If b vanishes too there is no extremum: x values 0, 100, 200,
    // 300 give a = b = 0.
    if (std::fabs(a) < 1e-6f)
    {
        if (std::fabs(b) > 1e-6f)
            out[n++] = -c / b;
    }
    else
    {
        const float disc = b * b - 4 * a * c;
        if (disc >= 0)
        {
            const float root = std::sqrt(disc);
            out[n++] = (-b + root) / (2 * a);
            out[n++] = (-b - root) / (2 * a);
        }
    }
    // Compacts in place; kept never passes i, so no unread root is overwritten. Roots at 0 and 1
    // can go because CurveBounds starts from both ends.
    int kept = 0;
    for (int i = 0; i < n; ++i)
        if (out[i] > 0.0f && out[i] < 1.0f)
            out[kept++] = out[i];
    return kept;
}

// Projects p onto the segment and clamps to its ends. The result stays squared so that
// CurveDistance takes a single root at the end.
float SegmentDistanceSq(ImVec2 a, ImVec2 b, ImVec2 p)
{
    const ImVec2 ab = b - a, ap = p - a;
    const float len = ab.x * ab.x + ab.y * ab.y;
    // A segment of zero length counts as the point a, which avoids dividing by zero.
    const float t = len > 0 ? ImClamp((ap.x * ab.x + ap.y * ab.y) / len, 0.0f, 1.0f) : 0.0f;
    const ImVec2 q(a.x + ab.x * t - p.x, a.y + ab.y * t - p.y);
    return q.x * q.x + q.y * q.y;
}

// Liang-Barsky: does the segment cross the rectangle?
bool SegmentTouchesRect(ImVec2 a, ImVec2 b, const ImRect& r)
{
    // [t0, t1] is the stretch of the segment still inside the sides tested so far. From (0, 0) to
    // (10, 0) against x 4..6, y -1..1, the left side raises t0 to 0.4 and the right lowers t1 to
    // 0.6, so it touches.
    float t0 = 0.0f, t1 = 1.0f;
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float p[4] = {-dx, dx, -dy, dy};
    const float q[4] = {a.x - r.Min.x, r.Max.x - a.x, a.y - r.Min.y, r.Max.y - a.y};
    for (int i = 0; i < 4; ++i)
    {
        // Parallel to this side: it is either wholly outside or not limited by it. A segment of
        // zero length thus becomes a point-in-rectangle test, edges included.
        if (p[i] == 0.0f)
        {
            if (q[i] < 0.0f)
                return false;
            continue;
        }
        const float t = q[i] / p[i];
        if (p[i] < 0.0f)
            t0 = ImMax(t0, t);
        else
            t1 = ImMin(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}

int& NextOf(EditorContext& ed, int code)
{
    LinkData& link = ed.links[code >> 1];
    return (code & 1) ? link.nextAtEnd : link.nextAtStart;
}

void Attach(EditorContext& ed, int index, bool atEnd, int pin)
{
    LinkData& link = ed.links[index];
    (atEnd ? link.endPin : link.startPin) = pin;
    (atEnd ? link.nextAtEnd : link.nextAtStart) = ed.pins[pin].firstLink;
    ed.pins[pin].firstLink = LinkEnd(index, atEnd);
}

void Detach(EditorContext& ed, int index, bool atEnd)
{
    LinkData& link = ed.links[index];
    int& pin = atEnd ? link.endPin : link.startPin;
    if (pin < 0)
        return;
    const int code = LinkEnd(index, atEnd);
    int* entry = &ed.pins[pin].firstLink;
    while (*entry >= 0 && *entry != code)
        entry = &NextOf(ed, *entry);
    if (*entry == code)
        *entry = NextOf(ed, code);
    (atEnd ? link.nextAtEnd : link.nextAtStart) = -1;
    pin = -1;
}

// Points an end at the pin its id names now, if the kit knows that pin.
void BindEnd(EditorContext& ed, int index, bool atEnd)
{
    LinkData& link = ed.links[index];
    const PinId id = atEnd ? link.endPinId : link.startPinId;
    const int pin = atEnd ? link.endPin : link.startPin;
    if (pin >= 0 && ed.pins[pin].id == id)
        return;
    Detach(ed, index, atEnd);
    const int found = id != 0 ? ed.pinMap.Find(id) : -1;
    if (found >= 0)
        Attach(ed, index, atEnd, found);
}

void DropGeometry(EditorContext& ed, int index)
{
    LinkData& link = ed.links[index];
    if (link.hasGeometry)
    {
        ed.linkGrid.Remove(index, link.cells);
        if (!link.deleted)
            PictureChanged(ed, link.bounds);
    }
    link.hasGeometry = false;
}

// Tries last frame's link at the same place in the order, then the hash map, then makes a new
// entry. Growing the pool can move it, so take references to links only after this call.
int LookUpSubmittedLink(EditorContext& ed, LinkId id)
{
    // The size is this link's place in the order only because Link appends the index after this
    // lookup.
    const size_t k = ed.linkOrder.size();
    if (k < ed.lastLinkOrder.size())
    {
        // The slot may have been freed or reused since, hence the checks on range, alive and id.
        const int guess = ed.lastLinkOrder[k];
        if (guess < static_cast<int>(ed.links.size()) && ed.links[guess].alive && ed.links[guess].id == id)
            return guess;
    }
    int index = ed.linkMap.Find(id);
    if (index >= 0)
        return index;
    if (!ed.freeLinks.empty())
    {
        index = ed.freeLinks.back();
        ed.freeLinks.pop_back();
        // Resets what the former link left behind; lastFrame is -1 again, by which Link recognises
        // a new entry.
        ed.links[index] = LinkData();
    }
    else
    {
        index = static_cast<int>(ed.links.size());
        ed.links.emplace_back();
    }
    ed.links[index].id = id;
    ed.links[index].alive = true;
    ed.linkMap.Insert(id, index);
    ++ed.liveLinks;
    return index;
}

} // namespace

Bezier LinkCurve(ImVec2 from, ImVec2 to, float strength)
{
    return Bezier{from, ImVec2(from.x + strength, from.y), ImVec2(to.x - strength, to.y), to};
}

// The ends alone are not enough: with both at x = 0 and a strength of 100, the control points lie
// at 100 and -100 and the curve swings to about 28.9 on either side.
ImRect CurveBounds(const Bezier& c)
{
    ImRect bounds(ImMin(c.p0, c.p3), ImMax(c.p0, c.p3));
    float t[2];
    for (int i = 0, n = Extrema(c.p0.x, c.p1.x, c.p2.x, c.p3.x, t); i < n; ++i)
        bounds.Add(CurvePoint(c, t[i]));
    for (int i = 0, n = Extrema(c.p0.y, c.p1.y, c.p2.y, c.p3.y, t); i < n; ++i)
        bounds.Add(CurvePoint(c, t[i]));
    return bounds;
}

float CurveDistance(const Bezier& curve, ImVec2 point)
{
    float best = FLT_MAX;
    ImVec2 a = curve.p0;
    for (int i = 1; i <= HitSegments; ++i)
    {
        const ImVec2 b = CurvePoint(curve, static_cast<float>(i) / HitSegments);
        best = ImMin(best, SegmentDistanceSq(a, b, point));
        a = b;
    }
    return std::sqrt(best);
}

// A chord lying wholly inside the rectangle counts as touching, so a curve need not cross an edge.
bool CurveTouchesRect(const Bezier& curve, const ImRect& rect)
{
    ImVec2 a = curve.p0;
    for (int i = 1; i <= HitSegments; ++i)
    {
        const ImVec2 b = CurvePoint(curve, static_cast<float>(i) / HitSegments);
        if (SegmentTouchesRect(a, b, rect))
            return true;
        a = b;
    }
    return false;
}

// Finds both pins, refreshing the cached curve when an end moved.
bool ResolveLinkEnds(EditorContext& ed, LinkData& link)
{
    const int index = static_cast<int>(&link - ed.links.data());
    BindEnd(ed, index, false);
    BindEnd(ed, index, true);
    if (link.startPin < 0 || link.endPin < 0)
    {
        DropGeometry(ed, index);
        return false;
    }
    const ImVec2 p0 = ed.pins[link.startPin].pivot, p3 = ed.pins[link.endPin].pivot;
    if (!link.hasGeometry || p0.x != link.p0.x || p0.y != link.p0.y || p3.x != link.p3.x || p3.y != link.p3.y ||
        link.strength != ed.style.LinkStrength)
    {
        if (link.hasGeometry && !link.deleted)
            PictureChanged(ed, link.bounds);
        link.p0 = p0;
        link.p3 = p3;
        link.strength = ed.style.LinkStrength;
        link.bounds = CurveBounds(LinkCurve(p0, p3, link.strength));
        link.hasGeometry = true;
        if (!link.deleted)
            PictureChanged(ed, link.bounds);
        ed.linkGrid.Update(index, link.cells, link.bounds);
    }
    return true;
}

// The links at a node's pins follow it when it moves or is laid out again.
void UpdateNodeLinks(EditorContext& ed, int node)
{
    for (int p = ed.nodes[node].firstPin; p >= 0; p = ed.pins[p].nextPin)
        for (int code = ed.pins[p].firstLink; code >= 0; code = NextOf(ed, code))
            ResolveLinkEnds(ed, ed.links[code >> 1]);
}

void CollectNodeLinks(EditorContext& ed, int node, std::vector<int>& out)
{
    for (int p = ed.nodes[node].firstPin; p >= 0; p = ed.pins[p].nextPin)
        for (int code = ed.pins[p].firstLink; code >= 0; code = NextOf(ed, code))
            out.push_back(code >> 1);
}

void DetachLinkEnds(EditorContext& ed, int link)
{
    Detach(ed, link, false);
    Detach(ed, link, true);
}

// A pin goes: the links ending there wait for a pin of that id to come back.
void ReleasePinLinks(EditorContext& ed, int pin)
{
    while (ed.pins[pin].firstLink >= 0)
    {
        const int code = ed.pins[pin].firstLink;
        Detach(ed, code >> 1, (code & 1) != 0);
        DropGeometry(ed, code >> 1);
        MarkWaiting(ed, code >> 1);
    }
}

void MarkWaiting(EditorContext& ed, int link)
{
    if (ed.links[link].waiting)
        return;
    ed.links[link].waiting = true;
    ed.waitingLinks.push_back(link);
}

// Links not submitted keep waiting for their pins; once pins have appeared
// since the last try, each is tried again.
void ResolveWaitingLinks(EditorContext& ed)
{
    if (ed.waitingLinks.empty() || ed.waitingTried == ed.pinsCreated)
        return;
    ed.waitingTried = ed.pinsCreated;
    const int pass = ++ed.waitPass;
    size_t kept = 0;
    for (size_t i = 0; i < ed.waitingLinks.size(); ++i)
    {
        const int index = ed.waitingLinks[i];
        LinkData& link = ed.links[index];
        if (!link.alive || !link.waiting || link.waitPass == pass)
            continue; // freed, resolved since, or listed twice
        link.waitPass = pass;
        if (ResolveLinkEnds(ed, link))
            link.waiting = false;
        else
            ed.waitingLinks[kept++] = index;
    }
    ed.waitingLinks.resize(kept);
}

// How far the pieces a curve is drawn with may lie from the true curve.
constexpr float kCurveTolerance = 0.15f; // pixels

// Whether the curve lies within `tolerance` of the straight line between its
// ends: its control points do (it lies within their hull), across the line
// and beyond its ends alike.
bool IsFlat(const Bezier& c, float tolerance)
{
    const ImVec2 chord = c.p3 - c.p0;
    const float lengthSq = ImLengthSqr(chord);
    if (lengthSq <= tolerance * tolerance)
        return ImLengthSqr(c.p1 - c.p0) <= tolerance * tolerance && ImLengthSqr(c.p2 - c.p0) <= tolerance * tolerance;
    // Distances times the length, compared with the tolerance times the length.
    const float reach = tolerance * tolerance * lengthSq;
    for (const ImVec2 p : {c.p1, c.p2})
    {
        const ImVec2 d = p - c.p0;
        const float across = d.x * chord.y - d.y * chord.x;
        const float along = d.x * chord.x + d.y * chord.y; // 0 to lengthSq within the ends
        const float beyond = along < 0.0f ? -along : along > lengthSq ? along - lengthSq : 0.0f;
        if (across * across > reach || beyond * beyond > reach)
            return false;
    }
    return true;
}

// Adds to the path the points after p0 of lines that stay within
// `tolerance` of the curve: a flat piece is one line, any other is halved.
// Where a link bends (near its ends) come short lines, where it runs
// straight long ones, and a link seen from afar is one.
void FlattenCurve(ImDrawList* drawList, const Bezier& c, float tolerance, int depth)
{
    if (depth >= 10 || IsFlat(c, tolerance))
    {
        drawList->PathLineTo(c.p3);
        return;
    }
    const ImVec2 p01 = (c.p0 + c.p1) * 0.5f, p12 = (c.p1 + c.p2) * 0.5f, p23 = (c.p2 + c.p3) * 0.5f;
    const ImVec2 p012 = (p01 + p12) * 0.5f, p123 = (p12 + p23) * 0.5f, middle = (p012 + p123) * 0.5f;
    FlattenCurve(drawList, Bezier{c.p0, p01, p012, middle}, tolerance, depth + 1);
    FlattenCurve(drawList, Bezier{middle, p123, p23, c.p3}, tolerance, depth + 1);
}

void DrawCurve(ImDrawList* drawList, const Bezier& curve, ImU32 color, float thickness, float pixelsPerUnit, bool straight)
{
    const float tolerance = kCurveTolerance / pixelsPerUnit;
    if (straight || IsFlat(curve, tolerance))
    {
        drawList->AddLine(curve.p0, curve.p3, color, thickness);
        return;
    }
    drawList->PathLineTo(curve.p0);
    FlattenCurve(drawList, curve, tolerance, 0);
    drawList->PathStroke(color, ImDrawFlags_None, thickness);
}

namespace {

// Stamps a link as present this frame with these ends; false while an end is unknown.
bool DeclareLink(EditorContext& ed, int index, PinId startPinId, PinId endPinId)
{
    LinkData& link = ed.links[index];
    bool changed = link.lastFrame < 0;
    if (link.lastFrame != ed.frame)
    {
        link.lastFrame = ed.frame;
        ++ed.stampedLinks;
    }
    if (link.startPinId != startPinId || link.endPinId != endPinId)
    {
        link.startPinId = startPinId;
        link.endPinId = endPinId;
        DetachLinkEnds(ed, index);
        DropGeometry(ed, index);
        changed = true;
    }
    // A link's curve follows its pins as they move or are laid out again,
    // so an unchanged link need not look at them.
    if ((link.hasGeometry && link.strength == ed.style.LinkStrength) || ResolveLinkEnds(ed, link))
        return true;
    // A new link to a pin the kit has not seen: a node skipped off screen
    // may have new contents. Begin decides on a refresh pass.
    MarkWaiting(ed, index);
    ++ed.unresolvedLinks;
    ed.staleLinkSeen |= changed;
    return false;
}

} // namespace

void KeepLink(LinkId id, PinId startPinId, PinId endPinId)
{
    EditorContext& ed = Current();
    IM_ASSERT(ed.inBegin && id != 0 && "nodekit: KeepLink outside Begin/End, or id 0");
    DeclareLink(ed, LookUpSubmittedLink(ed, id), startPinId, endPinId);
}

bool Link(LinkId id, PinId startPinId, PinId endPinId, const ImVec4& color, float thickness)
{
    EditorContext& ed = Current();
    IM_ASSERT(ed.inBegin && !ed.suspended && ed.currentNode < 0 && "nodekit: Link outside Begin/End or inside a node");
    IM_ASSERT(id != 0 && "nodekit: 0 is no link id");
    const int index = LookUpSubmittedLink(ed, id);
    ed.linkOrder.push_back(index);
    LinkData& link = ed.links[index];
    link.color = ImGui::ColorConvertFloat4ToU32(color);
    link.thickness = thickness;
    if (!DeclareLink(ed, index, startPinId, endPinId))
        return false;
    const float margin = thickness + 4.0f / ed.zoom;
    if (link.bounds.Max.x + margin >= ed.viewRect.Min.x && link.bounds.Min.x - margin <= ed.viewRect.Max.x &&
        link.bounds.Max.y + margin >= ed.viewRect.Min.y && link.bounds.Min.y - margin <= ed.viewRect.Max.y)
        ed.visibleLinks.push_back(index);
    return true;
}

// Links are drawn together under the nodes, with the frame's final hover and
// selection. One that would cover less than a pixel is left out: its nodes
// hide it. They are drawn in screen pixels, not mapped from canvas units
// afterwards: a line one whole pixel wide (every link from afar) then takes
// Dear ImGui's textured anti-aliased line, two vertices a point.
void DrawLinks(EditorContext& ed, ImDrawList* drawList)
{
    const float minThickness = 1.0f / ed.zoom;
    const int firstVertex = drawList->VtxBuffer.Size;
    const float fringe = drawList->_FringeScale;
    drawList->_FringeScale = 1.0f;
    for (int index : ed.visibleLinks)
    {
        const LinkData& link = ed.links[index];
        if (!link.alive || link.deleted)
            continue;
        if (link.bounds.GetWidth() < minThickness && link.bounds.GetHeight() < minThickness && !link.selected)
            continue;
        const Bezier canvas = LinkCurve(link.p0, link.p3, link.strength);
        const Bezier curve{ToScreen(ed, canvas.p0), ToScreen(ed, canvas.p1), ToScreen(ed, canvas.p2), ToScreen(ed, canvas.p3)};
        const float thickness = ImMax(link.thickness * ed.zoom, 1.0f);
        // A few pixels of link show no bend: a straight segment.
        const bool straight = ImMax(link.bounds.GetWidth(), link.bounds.GetHeight()) * ed.zoom < kStraightBelow;
        if (link.selected || link.id == ed.hoveredLink)
            DrawCurve(drawList, curve, link.selected ? ed.style.SelectedLinkColor : ed.style.HoveredLinkColor,
                      thickness + ImMax(3.0f * ed.zoom, 3.0f), 1.0f, straight);
        DrawCurve(drawList, curve, link.color, thickness, 1.0f, straight);
    }
    drawList->_FringeScale = fringe;
    ed.screenVtxRanges.push_back(firstVertex);
    ed.screenVtxRanges.push_back(drawList->VtxBuffer.Size);
}

} // namespace nodekit
