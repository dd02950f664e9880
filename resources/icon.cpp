/*
 * Paints the icon by point sampling: RenderIcon lays a grid of sample points over each pixel,
 * Sample gives each point the colour of the topmost shape there, and the averages become bytes.
 * Shapes are tested by distance on the unit square, with y growing downwards like the rows
 * returned, so one set of constants serves each size. No state is kept between calls.
 */
#include "icon.h"

#include <algorithm>
#include <cmath>

namespace {

struct Rgba
{
    float r, g, b, a;
};

struct Point
{
    float x, y;
};

// The design, on the unit square.
struct NodeShape
{
    float x0, y0, x1, y1;
    Rgba header;
};

const Rgba kBody = {0.16f, 0.16f, 0.19f, 1.0f};
const Rgba kBorder = {0.85f, 0.85f, 0.88f, 1.0f};
const NodeShape kNodes[] = {
    {0.04f, 0.08f, 0.42f, 0.40f, {147 / 255.f, 226 / 255.f, 74 / 255.f, 1}},
    {0.04f, 0.60f, 0.42f, 0.92f, {177 / 255.f, 3 / 255.f, 252 / 255.f, 1}},
    {0.58f, 0.32f, 0.96f, 0.68f, {1.0f, 0.25f, 0.25f, 1}},
};
const float kRadius = 0.07f;
const float kBorderWidth = 0.025f;
const float kHeaderHeight = 0.10f;
const float kLinkWidth = 0.045f;
const float kPinRadius = 0.045f;

struct LinkShape
{
    Point from, to;
    Rgba color;
};
const LinkShape kLinks[] = {
    {{0.42f, 0.28f}, {0.58f, 0.46f}, {147 / 255.f, 226 / 255.f, 74 / 255.f, 1}},
    {{0.42f, 0.80f}, {0.58f, 0.56f}, {218 / 255.f, 0, 183 / 255.f, 1}},
};

// Signed distance to the node's outline, negative inside. The box is shrunk by kRadius and the
// distance then reduced by it, which rounds the corners. At the centre of the first node hx is
// 0.12 and hy 0.09, so the result is -0.09 - 0.07 = -0.16, half the node's height.
float RoundedBoxDistance(Point p, const NodeShape& n)
{
    const float cx = (n.x0 + n.x1) * 0.5f, cy = (n.y0 + n.y1) * 0.5f;
    const float hx = (n.x1 - n.x0) * 0.5f - kRadius, hy = (n.y1 - n.y0) * 0.5f - kRadius;
    const float qx = std::fabs(p.x - cx) - hx, qy = std::fabs(p.y - cy) - hy;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - kRadius;
}

// Cubic curve that leaves and arrives horizontally, since each inner control point keeps the
// height of its end. For a span of 0.16 the handles are 0.096 long.
Point Bezier(const LinkShape& l, float t)
{
    const float k = (l.to.x - l.from.x) * 0.6f;
    const Point p[4] = {l.from, {l.from.x + k, l.from.y}, {l.to.x - k, l.to.y}, l.to};
    const float u = 1 - t;
    const float w[4] = {u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t};
    return {w[0] * p[0].x + w[1] * p[1].x + w[2] * p[2].x + w[3] * p[3].x,
            w[0] * p[0].y + w[1] * p[1].y + w[2] * p[2].y + w[3] * p[3].y};
}

float SegmentDistance(Point p, Point a, Point b)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    // Clamping keeps the nearest point on the segment instead of its endless line. The ends must
    // differ, or this divides zero by zero.
    const float t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

float LinkDistance(Point p, const LinkShape& l)
{
    // The curve stays within the box of its ends: skip the walk outside it.
    const float margin = kLinkWidth;
    // The margin is twice the half width Sample tests against, so no painted point is skipped.
    if (p.x < l.from.x - margin || p.x > l.to.x + margin || p.y < std::min(l.from.y, l.to.y) - margin ||
        p.y > std::max(l.from.y, l.to.y) + margin)
        return 1e9f;
    float best = 1e9f;
    Point prev = l.from;
    for (int i = 1; i <= 24; ++i)
    {
        const Point next = Bezier(l, i / 24.0f);
        best = std::min(best, SegmentDistance(p, prev, next));
        prev = next;
    }
    return best;
}

// The colour of the topmost shape under one sample, painted back to front.
Rgba Sample(Point p)
{
    Rgba color = {0, 0, 0, 0};
    for (const LinkShape& l : kLinks)
        if (LinkDistance(p, l) < kLinkWidth * 0.5f)
            color = l.color;
    // Nodes come after the links and so cover the link ends that reach under them.
    for (const NodeShape& n : kNodes)
    {
        const float d = RoundedBoxDistance(p, n);
        if (d > 0)
            continue;
        // The border lies inside the outline, so it takes 0.025 of the 0.10 header height and
        // leaves 0.075 in colour.
        if (d > -kBorderWidth)
            color = kBorder;
        else if (p.y < n.y0 + kHeaderHeight)
            color = n.header;
        else
            color = kBody;
    }
    // Pins are centred on the nodes' edges and painted last, so the borders don't cut them.
    for (const LinkShape& l : kLinks)
        for (Point pin : {l.from, l.to})
            if (std::hypot(p.x - pin.x, p.y - pin.y) < kPinRadius)
                color = l.color;
    return color;
}

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

} // namespace

std::vector<uint8_t> RenderIcon(int size)
{
    const int grid = size > 64 ? 2 : 4; // samples per pixel edge: smooth edges, small icons need more
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            Rgba sum = {0, 0, 0, 0};
            for (int sy = 0; sy < grid; ++sy)
                for (int sx = 0; sx < grid; ++sx)
                {
                    const Point p = {(x + (sx + 0.5f) / grid) / size, (y + (sy + 0.5f) / grid) / size};
                    const Rgba c = Sample(p);
                    // Weighting by alpha keeps empty samples, which are black, from darkening the
                    // edges. With one of four samples covered, the colour stays whole and alpha
                    // becomes 0.25, stored as 64.
                    sum.r += c.r * c.a;
                    sum.g += c.g * c.a;
                    sum.b += c.b * c.a;
                    sum.a += c.a;
                }
            uint8_t* out = &pixels[(static_cast<size_t>(y) * size + x) * 4];
            const float alpha = sum.a / (grid * grid);
            const float scale = sum.a > 0 ? 1.0f / sum.a : 0.0f; // un-premultiply
            out[0] = ToByte(sum.r * scale);
            out[1] = ToByte(sum.g * scale);
            out[2] = ToByte(sum.b * scale);
            out[3] = ToByte(alpha);
        }
    return pixels;
}
