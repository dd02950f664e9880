// Level of detail: what a frame sends for each drawn thing follows its size
// on screen. From afar a link is one straight segment of four vertices (or
// nothing under a pixel) and a node one rectangle; close up a link is a
// curve within a fraction of a pixel of the true one.
#include <cmath>

#include "canvas_fixture.h"
#include "case_names.h"

namespace {

const ImVec4 kLinkColor(0.2f, 0.9f, 0.3f, 1.0f);

class DetailTest : public CanvasTest
{
protected:
    // Two nodes `apart` canvas units apart and one link between them, seen at
    // `zoom`, with a third node far away so that the zoom may go that low.
    void Show(ImVec2 apart, float zoom)
    {
        AddNode(1, ImVec2(0, 0));
        AddNode(2, apart);
        AddNode(3, ImVec2(400000, 300000));
        AddLink(100, nodes[0].output, nodes[1].input);
        linkColor = kLinkColor;
        Frames(2); // laid out at zoom 1 first
        With([&] {
            nodekit::SetView(ImVec2(-200, -200), zoom);
            return 0;
        });
        Frames(2);
    }

    // The vertices of the last frame in `color` (whatever their alpha).
    std::vector<ImVec2> VerticesOf(ImU32 color)
    {
        std::vector<ImVec2> found;
        const ImDrawData* data = ImGui::GetDrawData();
        for (int l = 0; l < data->CmdListsCount; ++l)
            for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer)
                if ((v.col & ~IM_COL32_A_MASK) == (color & ~IM_COL32_A_MASK))
                    found.push_back(v.pos);
        return found;
    }

    // The link's curve on screen, as the kit defines it.
    ImVec2 CurveAt(float t)
    {
        ImVec2 a, b;
        With([&] { return nodekit::GetPinPivot(nodes[0].output, &a) && nodekit::GetPinPivot(nodes[1].input, &b); });
        const ImVec2 p0 = Screen(a), p3 = Screen(b);
        const float zoom = With([] { return nodekit::GetCurrentZoom(); });
        const float strength = With([] { return nodekit::GetStyle().LinkStrength; }) * zoom;
        const ImVec2 p1(p0.x + strength, p0.y), p2(p3.x - strength, p3.y);
        const float u = 1 - t;
        return p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
    }
};

struct LinkDetail
{
    friend void PrintTo(const LinkDetail& detail, std::ostream* out) { *out << detail.name; }
    const char* name;
    ImVec2 apart;
    float zoom;
    int fewestVertices, mostVertices;
};

const LinkDetail kLinkDetails[] = {
    {"close up a curve", ImVec2(400, 200), 1.0f, 10, 200},
    {"a few pixels long one straight segment", ImVec2(200, 120), 0.02f, 4, 4},
    {"long but nearly straight on screen one segment", ImVec2(90000, 50000), 0.002f, 4, 4},
    {"long and bent on screen a curve again", ImVec2(9000, 5000), 0.05f, 6, 100},
    {"under a pixel nothing", ImVec2(200, 120), 0.002f, 0, 0},
};

class LinkDetailTest : public DetailTest, public ::testing::WithParamInterface<LinkDetail>
{
};

} // namespace

TEST_P(LinkDetailTest, VerticesFollowTheSizeOnScreenAndStayOnTheCurve)
{
    const LinkDetail& detail = GetParam();
    Show(detail.apart, detail.zoom);
    const std::vector<ImVec2> vertices = VerticesOf(ImGui::ColorConvertFloat4ToU32(kLinkColor));
    EXPECT_GE(static_cast<int>(vertices.size()), detail.fewestVertices);
    EXPECT_LE(static_cast<int>(vertices.size()), detail.mostVertices);
    // Every vertex lies within the line's width (and its one-pixel fringe) of the true curve.
    for (const ImVec2& v : vertices)
    {
        float nearest = FLT_MAX;
        for (int i = 0; i <= 2000; ++i)
            nearest = ImMin(nearest, ImSqrt(ImLengthSqr(CurveAt(i / 2000.0f) - v)));
        EXPECT_LE(nearest, ImMax(2.0f * detail.zoom, 1.0f) * 0.5f + 1.5f) << v.x << ", " << v.y;
    }
}

INSTANTIATE_TEST_SUITE_P(Zooms, LinkDetailTest, ::testing::ValuesIn(kLinkDetails), CaseName());

TEST_F(DetailTest, ANodeTooSmallToReadIsOneRectangle)
{
    Show(ImVec2(3000, 2000), 0.01f);
    const ImU32 background = With([] { return nodekit::GetStyle().NodeBackgroundColor; });
    EXPECT_EQ(VerticesOf(background).size(), 8u); // four corners, each of the two nodes on screen
}
