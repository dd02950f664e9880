// The reader: files -> outcome, message and resulting graph; ids after a load;
// the state left by each kind of failure.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "default_graph.h"
#include "graph_fixture.h"
#include "refused_files.h"
#include "system_reasons.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Loads blend-graph JSON into an editor and checks the outcome, the graph and the ids that follow.
// Most graphs are compared through Save, so an expected text is what the writer makes of the
// loaded graph, not the input itself. Nodes keep the ids of the file, pins number on from the
// highest of these, and links come last. What a failure leaves depends on its kind: text that
// cannot be parsed and files that cannot be opened leave the graph alone, while a document refused
// after parsing gives way to the default graph.
class ReaderTest : public GraphFixture
{
};

// The writer puts null for a graph without nodes, so an empty array in the input does not come
// back as one.
const char* const kEmptyGraph = R"({"nodes":null,"version":1})";
const char* const kLoadFailure = "Failed to load blend graph file. Error: ";

struct LoadedCase
{
    const char* name;
    std::string file;
    // Node ids are renumbered from 1 in list order on saving: a lone node with id 4 in the file is
    // written with id 1.
    std::string resaved; // the graph that loaded, as the writer puts it
    // The last id given to a node or pin, links left out. The default graph has two nodes, four
    // pins on the first and one on the second: 2 + 4 + 1 = 7.
    int32_t lastId;
};

TEST_F(ReaderTest, LoadsFiles)
{
    // In the row on conversions, booleans become 1 or 0, fractions are cut toward zero (2.9 to 2,
    // -2.9 to -2), and 4294967297, which is 2^32 + 1, keeps its low 32 bits and becomes 1. Output
    // names match by case, so "Output" finds nothing. Members the reader does not know are passed
    // over.
    const LoadedCase cases[] = {
        {"empty object", "{}", kEmptyGraph, 0},
        {"null nodes", R"({"nodes":null})", kEmptyGraph, 0},
        {"no nodes", R"({"nodes":[]})", kEmptyGraph, 0},
        {"null document", "null", kEmptyGraph, 0},
        {"default graph", kDefaultGraph, kDefaultGraph, 7},
        {"elements that are not node objects are skipped",
         R"({"nodes":[1,"anim",null,[{"id":1}],{"id":4,"pos":[1,2],"type":"base_pose"}],"version":"any"})",
         R"({"nodes":[{"id":1,"pos":[1.0,2.0],"type":"base_pose"}],"version":1})", 5},
        {"nodes held in an object are read in key order",
         R"({"nodes":{"b":{"id":2,"pos":[0,0],"type":"actor"},"a":{"id":1,"pos":[0,0],"type":"base_pose"}}})",
         R"({"nodes":[{"id":1,"pos":[0.0,0.0],"type":"base_pose"},{"id":2,"inputs":{"input":[0,""]},"pos":[0.0,0.0],"type":"actor"}],"version":1})",
         4},
        {"inputs and values that are not objects leave defaults",
         R"({"nodes":[{"id":1,"inputs":[1,"output"],"pos":[0,0],"type":"anim","values":["file"]}]})",
         R"({"nodes":[{"id":1,"inputs":{"speedMod":[0,""]},"pos":[0.0,0.0],"type":"anim","values":{"file":"","syncId":0}}],"version":1})",
         5},
        {"sources naming no node or no output stay unconnected",
         R"({"nodes":[{"id":1,"inputs":{"input":[9,"output"]},"pos":[0,0],"type":"actor"},)"
         R"({"id":2,"inputs":{"input":[3,"Output"]},"pos":[0,0],"type":"actor"},{"id":3,"pos":[0,0],"type":"base_pose"}]})",
         R"({"nodes":[{"id":1,"inputs":{"input":[0,""]},"pos":[0.0,0.0],"type":"actor"},)"
         R"({"id":2,"inputs":{"input":[0,""]},"pos":[0.0,0.0],"type":"actor"},{"id":3,"pos":[0.0,0.0],"type":"base_pose"}],"version":1})",
         6},
        {"conversions of literal values",
         R"({"nodes":[{"id":1,"pos":[7.0,-3],"type":"fixed_val","values":{"val":true}},)"
         R"({"id":2,"pos":[false,true],"type":"anim","values":{"file":"x","syncId":2.9,"unknown":1},"extra":[]},)"
         R"({"id":3,"pos":[0,0],"type":"anim","values":{"syncId":-2.9}},)"
         R"({"id":4,"pos":[0,0],"type":"anim","values":{"syncId":4294967297}}]})",
         R"({"nodes":[{"id":1,"pos":[7.0,-3.0],"type":"fixed_val","values":{"val":1.0}},)"
         R"({"id":2,"inputs":{"speedMod":[0,""]},"pos":[0.0,1.0],"type":"anim","values":{"file":"x","syncId":2}},)"
         R"({"id":3,"inputs":{"speedMod":[0,""]},"pos":[0.0,0.0],"type":"anim","values":{"file":"","syncId":-2}},)"
         R"({"id":4,"inputs":{"speedMod":[0,""]},"pos":[0.0,0.0],"type":"anim","values":{"file":"","syncId":1}}],"version":1})",
         18},
        {"fractional node ids are cut toward zero",
         R"({"nodes":[{"id":1.9,"pos":[0,0],"type":"base_pose"},{"id":2,"inputs":{"input":[1.5,"output"]},"pos":[0,0],"type":"actor"}]})",
         R"({"nodes":[{"id":1,"pos":[0.0,0.0],"type":"base_pose"},{"id":2,"inputs":{"input":[1,"output"]},"pos":[0.0,0.0],"type":"actor"}],"version":1})",
         4},
        {"a byte-order mark is skipped", "\xEF\xBB\xBF" R"({"nodes":null})", kEmptyGraph, 0},
    };
    // One editor serves all the rows, so a load must also replace the ids of the graph before: the
    // row after the default graph, which ended at 7, expects 5.
    for (const LoadedCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const LoadOutcome outcome = Load(c.file);
        EXPECT_EQ(outcome.result, LoadResult::Loaded) << outcome.message;
        EXPECT_EQ(outcome.message, "");
        EXPECT_EQ(nodekit::GetCurrentEditor(), nullptr);
        EXPECT_EQ(editor.lastId - static_cast<int32_t>(editor.links.size()), c.lastId);
        EXPECT_EQ(Save(), c.resaved);
    }
}

TEST_F(ReaderTest, NodesKeepFileIdsAndPinsAndLinksNumberOnFromThem)
{
    editor.newNodeLinkPinId = 6; // a gesture on the old graph: its pin ids mean nothing in the new one
    editor.newLinkPinId = 7;
    ASSERT_EQ(Load(R"({"nodes":[{"id":1,"pos":[16,256],"type":"anim"},)"
                   R"({"id":2,"inputs":{"input":[1,"output"]},"pos":[1056,256],"type":"actor"}]})")
                  .result,
              LoadResult::Loaded);
    ASSERT_EQ(editor.nodes.size(), 2u);
    const Node& anim = editor.nodes[0];
    const Node& actor = editor.nodes[1];
    EXPECT_EQ(anim.id, 1u);
    EXPECT_EQ(actor.id, 2u);
    EXPECT_EQ(anim.name, "Full Animation");
    // Pins are numbered node by node, inputs before outputs. With node ids 1 and 2 taken, the
    // first node gets 3 to 6, the second gets 7, and the link gets 8.
    ASSERT_EQ(anim.inputs.size(), 3u);
    EXPECT_EQ(anim.inputs[0].id, 3u); // file
    EXPECT_EQ(anim.inputs[1].id, 4u); // syncId
    EXPECT_EQ(anim.inputs[2].id, 5u); // speedMod
    EXPECT_EQ(anim.outputs[0].id, 6u);
    EXPECT_EQ(actor.inputs[0].id, 7u);
    EXPECT_EQ(actor.inputs[0].nodeId, 2u);

    ASSERT_EQ(editor.links.size(), 1u);
    EXPECT_EQ(editor.links[0].id, 8u);
    EXPECT_EQ(editor.links[0].startPinId, 6u);
    EXPECT_EQ(editor.links[0].endPinId, 7u);
    EXPECT_EQ(editor.lastId, 8);
    // A link is recorded at both ends: the input holds the output pin's id, and the output lists
    // the inputs it feeds.
    EXPECT_EQ(std::get<PinSource>(actor.inputs[0].value).pinId, 6u);
    EXPECT_EQ(std::get<std::vector<uint64_t>>(anim.outputs[0].value), std::vector<uint64_t>{7});

    EXPECT_EQ(PositionOf(1).x, 16.0f);
    EXPECT_EQ(PositionOf(2).x, 1056.0f);
    EXPECT_EQ(PositionOf(2).y, 256.0f);
    EXPECT_EQ(editor.NextId(), 9);
    EXPECT_EQ(editor.newNodeLinkPinId, 0u);
    EXPECT_EQ(editor.newLinkPinId, 0u);
}

// Files the fuzzer found, each once a fault: whatever loads saves and loads
// back to the same bytes.
TEST_F(ReaderTest, FuzzFindingsReadBackToTheSameBytes)
{
    const char* const findings[] = {
        // A position that the canvas rounds to -0 in one run and to 0 in the next.
        R"({"nodes":[{"id":1,"inps":{"speedMod":[3,"output"]},"pos":[-16.0,256.0],"t":[4224.0,256.0],"type":"actor"},)"
        R"({"id":6,"pos":[-0.00104,0.0],"type":"fixed_val","vWlues":{"val":0.5}}],"tersion":1})",
    };
    for (const char* finding : findings)
    {
        SCOPED_TRACE(finding);
        ASSERT_EQ(Load(finding).result, LoadResult::Loaded);
        // The first save is the reference, not the finding, which is not in the writer's form; a
        // fresh editor then has only the saved text to go by.
        const std::string saved = Save();
        Editor fresh;
        ASSERT_EQ(ParseBlendGraph(fresh, saved).result, LoadResult::Loaded);
        EXPECT_EQ(BlendGraphText(fresh), saved);
    }
}

TEST_F(ReaderTest, NodeIdsNeedNotBeConsecutive)
{
    ASSERT_EQ(Load(R"({"nodes":[{"id":900,"pos":[0,0],"type":"base_pose"},{"id":5,"pos":[0,0],"type":"actor"}]})").result,
              LoadResult::Loaded);
    EXPECT_EQ(editor.nodes[0].id, 900u);
    EXPECT_EQ(editor.nodes[1].id, 5u);
    // Pin ids start above the highest node id, 900, and not above the last one read, 5, so they
    // cannot run into a node's id.
    EXPECT_EQ(editor.nodes[0].outputs[0].id, 901u);
    EXPECT_EQ(editor.nodes[1].inputs[0].id, 902u);
    EXPECT_EQ(editor.lastId, 902);
}

TEST_F(ReaderTest, LinksFollowThePairsWhateverTheKinds)
{
    // A vector output into a pose input, and a node feeding itself.
    ASSERT_EQ(Load(R"({"nodes":[{"id":1,"pos":[0,0],"type":"fixed_vec"},)"
                   R"({"id":2,"inputs":{"input":[1,"output"]},"pos":[0,0],"type":"actor"},)"
                   R"({"id":3,"inputs":{"input":[3,"output"]},"pos":[0,0],"type":"limit_roc"}]})")
                  .result,
              LoadResult::Loaded);
    ASSERT_EQ(editor.links.size(), 2u);
    // The link takes the colour of the pose input it ends at, not that of the vector output it
    // starts from.
    const ImVec4 pose = PinKindColor(PinKind::Pose);
    EXPECT_EQ(editor.links[0].color.x, pose.x);
    EXPECT_EQ(editor.links[0].color.y, pose.y);
    EXPECT_EQ(editor.links[0].color.z, pose.z);
    EXPECT_EQ(editor.links[1].startPinId, editor.nodes[2].outputs[0].id);
    EXPECT_EQ(editor.links[1].endPinId, editor.nodes[2].inputs[0].id);
}

TEST_F(ReaderTest, RefusesFiles)
{
    for (const FailedCase& c : RefusedFiles())
    {
        SCOPED_TRACE(c.name);
        // Start from a graph unlike the default one, with some ids spent.
        Clear();
        editor.ResetGraph();
        // The extra node makes this graph save differently from the default one, so a reset can be
        // told from a graph left untouched.
        Add("base_pose", ImVec2(5, 5));
        const std::string before = Save();
        const int32_t lastIdBefore = editor.lastId;

        const LoadOutcome outcome = Load(c.file);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(nodekit::GetCurrentEditor(), nullptr);
        // Here the message stands without the common prefix, and neither the graph nor the id
        // counter may have moved.
        if (c.result == LoadResult::CannotParse)
        {
            EXPECT_EQ(outcome.message, c.message);
            EXPECT_EQ(Save(), before);
            EXPECT_EQ(editor.lastId, lastIdBefore);
            continue;
        }
        EXPECT_EQ(outcome.message, kLoadFailure + c.message);
        EXPECT_EQ(outcome.reason, c.reason);
        // None of the file: the default graph, with ids continuing from before.
        EXPECT_EQ(Save(), kDefaultGraph);
        EXPECT_TRUE(editor.links.empty());
        ASSERT_EQ(editor.nodes.size(), 2u);
        EXPECT_EQ(editor.nodes[0].id, static_cast<uint64_t>(lastIdBefore) + 1);
        // The default graph spends seven ids, two for nodes and five for pins, and has no link to
        // number.
        EXPECT_EQ(editor.lastId, lastIdBefore + 7);
    }
}

// A place beyond the canvas (which reaches 2^30 each way) is read at the
// nearest point within, however far, and the outcome names the node and the
// place the file gave, for --lint to tell of; both ways through a document.
TEST_F(ReaderTest, PlacesBeyondTheCanvasOpenAtItsEdge)
{
    const char* const beyond = R"({"id":1,"pos":[5e9,0],"type":"actor"})";
    // -1e39 is beyond the range of a float, so it has to be brought within the canvas while still
    // a double. Only y is out of range; x stays at -3.
    const char* const deep = R"({"id":2,"pos":[-3,-1e39],"type":"base_pose"})";
    // Exactly 2^30, which is still on the canvas, so this node must not be listed in outside.
    const char* const edge = R"({"id":3,"pos":[1073741824,4],"type":"base_pose"})";
    const std::string documents[] = {
        std::string(R"({"nodes":[)") + beyond + "," + deep + "," + edge + "]}",
        std::string(R"({"nodes":{"a":)") + beyond + R"(,"b":)" + deep + R"(,"c":)" + edge + "}}", // the whole document's way
    };
    for (const std::string& document : documents)
    {
        SCOPED_TRACE(document);
        const LoadOutcome outcome = Load(document);
        ASSERT_EQ(outcome.result, LoadResult::Loaded) << outcome.message;
        ASSERT_EQ(editor.nodes.size(), 3u);
        const ImVec2 expected[] = {{1073741824.0f, 0.0f}, {-3.0f, -1073741824.0f}, {1073741824.0f, 4.0f}};
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ(PositionOf(editor.nodes[i].id).x, expected[i].x) << i;
            EXPECT_EQ(PositionOf(editor.nodes[i].id).y, expected[i].y) << i;
        }
        ASSERT_EQ(outcome.outside.size(), 2u);
        EXPECT_EQ(outcome.outside[0].node, 1u);
        // The outcome keeps the number the file gave, not the 1073741824 at which the node was
        // placed.
        EXPECT_EQ(outcome.outside[0].x, 5e9);
        EXPECT_EQ(outcome.outside[1].node, 2u);
        EXPECT_EQ(outcome.outside[1].y, -1e39);
    }
}

// Usual files are read while they are parsed, other shapes from the whole
// parsed document: both ways give the same outcome, graph and ids.
TEST_F(ReaderTest, ReadingWhileParsingAgreesWithTheWholeDocument)
{
    for (const char* document : UnusualDocuments())
    {
        SCOPED_TRACE(document);
        Editor stream;
        Editor whole;
        const LoadOutcome streamed = ParseBlendGraph(stream, document);
        const LoadOutcome parsedFirst = ParseWholeBlendGraph(whole, document);
        // The two ways are compared with each other and not with a fixed result, so a document may
        // be refused as long as both refuse it alike.
        EXPECT_EQ(streamed.result, parsedFirst.result);
        EXPECT_EQ(streamed.message, parsedFirst.message);
        EXPECT_EQ(BlendGraphText(stream), BlendGraphText(whole));
        // Saving renumbers the nodes, so equal text would not show that the ids inside the editors
        // differ; the counter is compared as well.
        EXPECT_EQ(stream.lastId, whole.lastId);
        EXPECT_EQ(stream.links.size(), whole.links.size());
    }
}

TEST_F(ReaderTest, ReadsFromDisk)
{
    const LoadOutcome example = ReadBlendGraph(editor, PELMORA_TEST_DATA "/example.bt");
    EXPECT_EQ(example.result, LoadResult::Loaded) << example.message;
    EXPECT_EQ(editor.nodes.size(), 3u);
    EXPECT_EQ(editor.links.size(), 2u);

    // A name outside ASCII in a path past the old 260-character limit of Windows.
    const fs::path folder = MakeTempFolder("pelmora-reader");
    // Fatal, because with an empty folder the path below would be relative and its folders would
    // be made in the working directory.
    ASSERT_FALSE(folder.empty());
    // Two names of 130 characters pass 260 together, while each stays short enough for a single
    // path component.
    const fs::path deep = folder / std::string(130, 'd') / std::string(130, 'e') / fs::u8path(u8"歩く-é.bt");
    fs::create_directories(deep.parent_path());
    ASSERT_TRUE(ReplaceFileContents(deep, kDefaultGraph));
    // The outcome is kept and checked after the removal, so the folders go whatever the result;
    // Save then needs only the loaded graph, not the file.
    const LoadOutcome deepLoad = ReadBlendGraph(editor, deep);
    fs::remove(deep); // one by one: the C++ library cannot list such folders on Windows
    fs::remove(deep.parent_path());
    fs::remove(deep.parent_path().parent_path());
    fs::remove(folder);
    EXPECT_EQ(deepLoad.result, LoadResult::Loaded) << deepLoad.message;
    EXPECT_EQ(Save(), kDefaultGraph);

    const std::string before = Save();
    const std::pair<std::string, std::string> unreadable[] = {
        {PELMORA_TEST_DATA "/no such file.bt", kNoSuchFile},
        {PELMORA_TEST_DATA, "is a folder"},
    };
    for (const auto& [path, reason] : unreadable)
    {
        SCOPED_TRACE(path);
        const LoadOutcome outcome = ReadBlendGraph(editor, path);
        EXPECT_EQ(outcome.result, LoadResult::CannotOpen);
        EXPECT_EQ(outcome.message, "Failed to open file.\n" + fs::path(path).u8string() + ": " + reason);
        // Failing to open a file must leave the graph loaded before it in place, unlike a refused
        // document.
        EXPECT_EQ(Save(), before);
    }
}

} // namespace
