// The soak driver itself: its steps survive being written out, its checks
// catch a broken graph, and the same steps play the same way twice, which
// cutting a failing run down relies on.
#include <cmath>
#include <functional>
#include <string>
#include <unordered_set>

#include <gtest/gtest.h>

#include "app.h"
#include "blend_file.h"
#include "editor.h"
#include "graph_checks.h"
#include "nodekit.h"
#include "session.h"
#include "steps.h"
#include "ui_fixture.h"

namespace {

TEST(SoakStepsTest, EveryStepReadsBackAsWritten)
{
    StepStream stream(20240611);
    for (int i = 0; i < 5000; ++i)
    {
        const Step step = stream.Next();
        const std::string line = StepText(step);
        Step read;
        ASSERT_TRUE(ParseStep(line, read)) << line;
        ASSERT_EQ(StepText(read), line);
    }
    Step named;
    ASSERT_TRUE(ParseStep("drop answer=mutated:19:721465271:data/example.bt", named));
    EXPECT_EQ(named.answer.file, "data/example.bt");
    EXPECT_EQ(named.answer.pick, 19u);
    EXPECT_EQ(StepText(named), "drop answer=mutated:19:721465271:data/example.bt");
    Step bad;
    EXPECT_FALSE(ParseStep("jump from=canvas:0:0:0:0", bad));
    EXPECT_FALSE(ParseStep("click from=pin:1:2", bad));
}

// The default graph with a "Fixed Value" feeding the "speedMod" input of
// "Full Animation": one link, Float and connection inputs.
class GraphChecksTest : public ::testing::Test
{
protected:
    UiFixture ui;
    Editor graph;
    Pin* value = nullptr; // the Fixed Value's output
    Pin* speed = nullptr; // Full Animation's speedMod
    Pin* actor = nullptr; // the Actor's pose input

    void SetUp() override { Rebuild(); }

    void Rebuild()
    {
        graph.ResetGraph();
        Node* fixed = graph.AddNode(*FindNodeType("fixed_val"));
        nodekit::SetCurrentEditor(graph.context);
        nodekit::SetNodePosition(fixed->id, ImVec2(0, 0));
        nodekit::SetCurrentEditor(nullptr);
        value = &fixed->outputs[0];
        speed = &graph.nodes[0].inputs[2];
        actor = &graph.nodes[1].inputs[0];
        graph.CreateLink(*value, *speed);
    }
};

TEST_F(GraphChecksTest, EachBrokenRuleIsCaught)
{
    ASSERT_EQ(CheckGraph(graph, {}), "");
    struct Case
    {
        const char* rule;
        std::function<void()> breakIt;
    };
    const Case cases[] = {
        {"a link's end is no pin", [&] { graph.links[0].endPinId = 999; }},
        {"a link between kinds", [&] { graph.CreateLink(*value, *actor); }},
        {"an input fed by two links", [&] { graph.links.push_back(graph.links[0]); graph.links[1].id = 100; graph.lastId = 100; }},
        {"an output's targets lost", [&] { std::get<std::vector<uint64_t>>(value->value).clear(); }},
        {"a source left without its link", [&] { graph.links.clear(); }},
        {"an id used twice", [&] { graph.nodes[1].id = graph.nodes[0].id; }},
        {"an id above the counter", [&] { graph.lastId = 3; }},
        {"a Float that is no number", [&] { graph.nodes[2].inputs[0].value = std::nanf(""); }},
        {"a pin holding another kind", [&] { speed->value = 1.0f; }},
        {"a position that is no number", [&] {
             nodekit::SetCurrentEditor(graph.context);
             nodekit::SetNodePosition(graph.nodes[0].id, ImVec2(std::nanf(""), 0));
             nodekit::SetCurrentEditor(nullptr);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rule);
        Rebuild();
        ASSERT_EQ(CheckGraph(graph, {}), "");
        c.breakIt();
        EXPECT_NE(CheckGraph(graph, {}), "");
    }
}

TEST_F(GraphChecksTest, ALinkReadFromAFileMayJoinAnyOutputToAnyInput)
{
    const Link* mixed = graph.CreateLink(*value, *actor);
    ASSERT_NE(mixed, nullptr);
    EXPECT_NE(CheckGraph(graph, {}), "");
    EXPECT_EQ(CheckGraph(graph, {mixed->id}), "");
}

// Also once the steps name the data files they pick, as a printed test
// does, and check the round trip after every step, as a replay does.
TEST(SoakSessionTest, TheSameStepsPlayTheSameWayTwice)
{
    SoakSetup setup = DefaultSoakSetup();
    setup.bigGraphNodes = 200;
    StepStream stream(7);
    std::vector<Step> steps;
    for (int i = 0; i < 1500; ++i)
        steps.push_back(stream.Next());
    std::vector<Step> named = steps;
    NameDataFiles(named, setup);

    std::vector<std::string> graphs[2];
    for (int run = 0; run < 2; ++run)
    {
        setup.roundTripEvery = run == 0 ? 25 : 1;
        SoakSession session(setup);
        for (const Step& step : run == 0 ? steps : named)
        {
            ASSERT_EQ(session.Play(step), "") << StepText(step);
            graphs[run].push_back(BlendGraphText(*editor) + " after frame " + std::to_string(session.frames));
        }
    }
    for (size_t i = 0; i < steps.size(); ++i)
        ASSERT_EQ(graphs[0][i], graphs[1][i]) << "after step " << i + 1 << ": " << StepText(named[i]);
}

} // namespace
