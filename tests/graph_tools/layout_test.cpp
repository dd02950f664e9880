// The layered layout as a pure function: graphs made up here, with nodes of
// different sizes piled on one another as scripts leave them, and the
// properties a laid-out tree must have.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "layout.h"

namespace {

// A graph under construction: nodes at (0, 0) unless placed.
struct Graph
{
    LayoutGraph layout;

    int Add(float width, float height, ImVec2 at = ImVec2(0, 0))
    {
        layout.nodes.push_back({at, ImVec2(width, height)});
        return static_cast<int>(layout.nodes.size()) - 1;
    }
    // `from` feeds input `input` of `to`, its pins at these heights.
    void Link(int from, int to, int input = 0, float fromY = 20, float toY = -1)
    {
        layout.links.push_back({from, to, fromY, toY < 0 ? 20.0f + 30.0f * input : toY, input});
    }
};

bool Overlap(ImVec2 a, ImVec2 sizeA, ImVec2 b, ImVec2 sizeB)
{
    return a.x < b.x + sizeB.x && b.x < a.x + sizeA.x && a.y < b.y + sizeB.y && b.y < a.y + sizeA.y;
}

void ExpectNoOverlaps(const LayoutGraph& graph, const std::vector<ImVec2>& at)
{
    for (size_t i = 0; i < at.size(); ++i)
        for (size_t k = i + 1; k < at.size(); ++k)
            EXPECT_FALSE(Overlap(at[i], graph.nodes[i].size, at[k], graph.nodes[k].size)) << i << " and " << k;
}

// Every link runs from left to right, its feeder wholly left of what it feeds.
void ExpectFlowRight(const LayoutGraph& graph, const std::vector<ImVec2>& at)
{
    for (const LayoutLink& link : graph.links)
        EXPECT_LT(at[link.from].x + graph.nodes[link.from].size.x, at[link.to].x) << link.from << " -> " << link.to;
}

// Links whose ends swap order between two columns, among links of a tree
// whose every link spans one layer.
int Crossings(const LayoutGraph& graph, const std::vector<ImVec2>& at)
{
    int crossings = 0;
    for (size_t i = 0; i < graph.links.size(); ++i)
        for (size_t k = i + 1; k < graph.links.size(); ++k)
        {
            const LayoutLink& a = graph.links[i];
            const LayoutLink& b = graph.links[k];
            const float rightA = at[a.to].x + graph.nodes[a.to].size.x, rightB = at[b.to].x + graph.nodes[b.to].size.x;
            if (rightA != rightB || a.to == b.to || a.from == b.from)
                continue;
            const float fromOrder = at[a.from].y - at[b.from].y, toOrder = at[a.to].y - at[b.to].y;
            crossings += (fromOrder < 0) != (toOrder < 0);
        }
    return crossings;
}

TEST(LayeredLayoutTest, ATreeFlowsInLayersTowardTheActorWhichStays)
{
    Graph g;
    const int actor = g.Add(180, 86, ImVec2(1000, 300));
    const int blend = g.Add(330, 160);
    const int poseA = g.Add(470, 160), poseB = g.Add(200, 86), value = g.Add(430, 86);
    g.Link(blend, actor);
    g.Link(poseA, blend, 0);
    g.Link(poseB, blend, 1);
    g.Link(value, blend, 2);
    g.layout.root = actor;
    const std::vector<ImVec2> at = LayeredLayout(g.layout);

    EXPECT_EQ(at[actor].x, 1000);
    EXPECT_EQ(at[actor].y, 300);
    ExpectFlowRight(g.layout, at);
    ExpectNoOverlaps(g.layout, at);
    // Layer by layer: the feeders of the blend share its column's left.
    EXPECT_EQ(at[poseA].x + 470, at[poseB].x + 200);
    EXPECT_EQ(at[poseA].x + 470, at[value].x + 430);
    // The inputs' order, top to bottom; the blend's one output runs level into the Actor.
    EXPECT_LT(at[poseA].y, at[poseB].y);
    EXPECT_LT(at[poseB].y, at[value].y);
    EXPECT_EQ(at[blend].y + 20, at[actor].y + 20);
    for (const ImVec2& p : at)
    {
        EXPECT_EQ(p.x, std::round(p.x));
        EXPECT_EQ(p.y, std::round(p.y));
    }
}

// Random trees of every shape: an in-tree has a drawing without crossings,
// and the layout finds it.
TEST(LayeredLayoutTest, RandomTreesHaveNoCrossingsAndNoOverlaps)
{
    std::mt19937 random(7);
    for (int trial = 0; trial < 20; ++trial)
    {
        SCOPED_TRACE(trial);
        Graph g;
        g.layout.root = g.Add(180, 86, ImVec2(500, 500));
        std::vector<int> inputsUsed = {0};
        const int count = 2 + static_cast<int>(random() % 60);
        for (int i = 1; i < count; ++i)
        {
            const int node = g.Add(100 + static_cast<float>(random() % 400), 86 + 36 * static_cast<float>(random() % 6));
            const int target = static_cast<int>(random() % static_cast<unsigned>(i));
            g.Link(node, target, inputsUsed[static_cast<size_t>(target)]++);
            inputsUsed.push_back(0);
        }
        const std::vector<ImVec2> at = LayeredLayout(g.layout);
        ExpectFlowRight(g.layout, at);
        ExpectNoOverlaps(g.layout, at);
        EXPECT_EQ(Crossings(g.layout, at), 0);
    }
}

TEST(LayeredLayoutTest, SharedFeedersCyclesAndStrayNodes)
{
    Graph g;
    const int actor = g.Add(180, 86, ImVec2(0, 0));
    const int top = g.Add(300, 160), middle = g.Add(300, 160), bottom = g.Add(300, 160);
    const int shared = g.Add(400, 86);    // feeds nodes three layers apart: placeholders between
    const int ringA = g.Add(200, 86), ringB = g.Add(200, 86); // a cycle that reaches the Actor
    const int strayA = g.Add(250, 86, ImVec2(-400, 900)), strayB = g.Add(250, 86, ImVec2(-100, 700));
    g.Link(top, actor);
    g.Link(middle, top);
    g.Link(bottom, middle);
    g.Link(shared, top, 1);
    g.Link(shared, bottom, 1);
    g.Link(ringA, bottom, 0);
    g.Link(ringB, ringA);
    g.Link(ringA, ringB);
    g.Link(strayA, strayB); // the Actor cannot be reached from these
    g.layout.root = actor;
    const std::vector<ImVec2> at = LayeredLayout(g.layout);

    ExpectNoOverlaps(g.layout, at);
    EXPECT_EQ(at[actor].x, 0);
    EXPECT_EQ(at[actor].y, 0);
    // The shared feeder lies left of the farthest node it feeds.
    EXPECT_LT(at[shared].x + 400, at[bottom].x);
    EXPECT_LT(at[ringA].x + 200, at[bottom].x);
    // The stray block: below every node of the tree, flowing right, its right edge the Actor's.
    float treeBottom = 0;
    for (int node : {actor, top, middle, bottom, shared, ringA, ringB})
        treeBottom = std::max(treeBottom, at[node].y + g.layout.nodes[node].size.y);
    EXPECT_GT(at[strayA].y, treeBottom);
    EXPECT_GT(at[strayB].y, treeBottom);
    EXPECT_LT(at[strayA].x + 250, at[strayB].x);
    EXPECT_EQ(at[strayB].x + 250, at[actor].x + 180);
}

// What is arranged without an Actor keeps the top-right corner of its bounds.
TEST(LayeredLayoutTest, WithoutAnActorTheBlockKeepsItsTopRightCorner)
{
    Graph g;
    const int a = g.Add(200, 86, ImVec2(300, 50)), b = g.Add(300, 120, ImVec2(100, 400)), c = g.Add(100, 86, ImVec2(900, 60));
    g.Link(a, b);
    g.Link(b, c);
    const std::vector<ImVec2> at = LayeredLayout(g.layout);
    ExpectFlowRight(g.layout, at);
    float right = -1e9f, top = 1e9f;
    for (size_t i = 0; i < at.size(); ++i)
    {
        right = std::max(right, at[i].x + g.layout.nodes[i].size.x);
        top = std::min(top, at[i].y);
    }
    EXPECT_EQ(right, 1000);
    EXPECT_EQ(top, 50);
}

} // namespace
