// Frames in the file: the optional "frames" member, its exact bytes from
// both ways of writing, read back whole, and a file that other readers take
// for its nodes alone.
#include <nlohmann/json.hpp>

#include "default_graph.h"
#include "graph_fixture.h"

namespace {

const char* const kTwoFrames =
    R"({"frames":[{"color":[70,120,200],"pos":[-40.0,200.0],"size":[1200.0,300.0],"title":"Locomotion"},)"
    R"({"color":[190,70,70],"pos":[0.0,600.0],"size":[400.5,120.0],"title":"\"Arms\" 腕\n"}],)"
    R"("nodes":[{"id":1,"inputs":{"speedMod":[0,""]},"pos":[16.0,256.0],"type":"anim","values":{"file":"","syncId":0}},)"
    R"({"id":2,"inputs":{"input":[1,"output"]},"pos":[1056.0,256.0],"type":"actor"}],"version":1})";

class FramesFileTest : public GraphFixture
{
public:
    void AddTwoFrames()
    {
        Connect(0, 1, "input");
        ASSERT_NE(editor.AddFrame(ImVec2(-40, 200), ImVec2(1200, 300), "Locomotion", IM_COL32(70, 120, 200, 255)), nullptr);
        ASSERT_NE(editor.AddFrame(ImVec2(0, 600), ImVec2(400.5f, 120), "\"Arms\" 腕\n", IM_COL32(190, 70, 70, 255)), nullptr);
    }
};

TEST_F(FramesFileTest, FramesAreWrittenBeforeTheNodesAndReadBackWhole)
{
    AddTwoFrames();
    EXPECT_EQ(Save(), kTwoFrames);
    EXPECT_EQ(BlendGraphDocument(editor).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), kTwoFrames);

    // Read back: the same frames, new ids after the links', and the same bytes again.
    Editor other;
    ASSERT_EQ(ParseBlendGraph(other, kTwoFrames).result, LoadResult::Loaded);
    ASSERT_EQ(other.frames.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_TRUE(SameFrame(other.frames[i], editor.frames[i])) << i;
    EXPECT_GT(other.frames[0].id, other.links.back().id);
    EXPECT_EQ(other.frames[1].id, other.frames[0].id + 1);
    EXPECT_EQ(other.lastId, static_cast<int32_t>(other.frames[1].id));
    EXPECT_EQ(BlendGraphText(other), kTwoFrames);

    // A frame without title or colour takes none and the first colour.
    ASSERT_EQ(Load(R"({"frames":[{"pos":[1,2],"size":[3,4]}],"nodes":null})").result, LoadResult::Loaded);
    ASSERT_EQ(editor.frames.size(), 1u);
    EXPECT_EQ(editor.frames[0].title, "");
    EXPECT_EQ(editor.frames[0].color, FrameColors().front().color);
}

// A reader that knows nothing of frames reads "nodes": the file without its
// "frames" member is the same graph, and a graph without frames is written
// as it always was.
TEST_F(FramesFileTest, OtherReadersFindTheSameGraphWithoutTheFrames)
{
    AddTwoFrames();
    nlohmann::json document = nlohmann::json::parse(Save());
    document.erase("frames");
    const std::string withoutFrames = document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);

    Editor other;
    ASSERT_EQ(ParseBlendGraph(other, withoutFrames).result, LoadResult::Loaded);
    editor.frames.clear();
    EXPECT_EQ(BlendGraphText(other), Save());
    EXPECT_EQ(Save(), withoutFrames);

    editor.frames.clear();
    editor.links.clear();
    editor.nodes[1].inputs[0].value = PinSource{};
    EXPECT_EQ(Save(), kDefaultGraph);
}

} // namespace
