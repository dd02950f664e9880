// The writer: exact bytes for known graphs, independence from in-memory ids,
// and save -> load -> save giving the same bytes for random graphs.
#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>

#include <nlohmann/json.hpp>

#include "default_graph.h"
#include "graph_fixture.h"
#include "graph_snapshot.h"

namespace {

// Gives the tests a second route to the saved text, so that what Save() writes can be compared
// with the JSON document built from the same graph.
class WriterTest : public GraphFixture
{
public:
    // The document the nodes build for themselves, dumped as the file is written.
    std::string DocumentDump()
    {
        // An indent of -1 keeps everything on one line, and leaving ASCII escaping off passes
        // valid UTF-8 through as it is. The replace handler turns invalid bytes into U+FFFD, where
        // the default handler would throw.
        return BlendGraphDocument(editor).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
};


// Ids are 1-based positions in the node array, so the anim's source [3,"output"] points forward to
// the fixed_val. Keys come out in alphabetical order.
const char* const kWorkedExample =
    R"({"nodes":[{"id":1,"inputs":{"speedMod":[3,"output"]},"pos":[16.0,256.0],"type":"anim","values":{"file":"","syncId":0}},)"
    R"({"id":2,"inputs":{"input":[1,"output"]},"pos":[1056.0,256.0],"type":"actor"},)"
    R"({"id":3,"pos":[-200.0,400.0],"type":"fixed_val","values":{"val":0.5}}],"version":1})";

// anim at (16, 256), actor at (1056, 256), fixed_val 0.5 at (-200, 400), wired as in the file above.
void BuildWorkedExample(WriterTest& t)
{
    t.Clear();
    // Indices are kept rather than references, because a later Add may move the nodes in memory.
    const size_t anim = t.Add("anim", ImVec2(16, 256));
    const size_t actor = t.Add("actor", ImVec2(1056, 256));
    const size_t fixed = t.Add("fixed_val", ImVec2(-200, 400));
    t.InputOf(t.editor.nodes[fixed], "val").value = 0.5f;
    // The arguments are source node, target node and the target's input: this one becomes
    // "speedMod":[3,"output"] on the anim.
    t.Connect(fixed, anim, "speedMod");
    t.Connect(anim, actor, "input");
}

// One row of the table: build changes the default graph in place, and expected is the complete
// text of the file afterwards.
struct WriterCase
{
    const char* name;
    std::function<void(WriterTest&)> build;
    std::string expected;
};

TEST_F(WriterTest, WritesExactBytes)
{
    // Each build starts from the default graph, with the anim at index 0 and the actor at index 1.
    // Cases that want other nodes call Clear() first. A graph without nodes is written as null,
    // not as an empty array.
    const WriterCase cases[] = {
        {"empty graph", [](WriterTest& t) { t.Clear(); }, R"({"nodes":null,"version":1})"},
        {"default graph", [](WriterTest&) {}, kDefaultGraph},
        {"worked example", BuildWorkedExample, kWorkedExample},
        {"node without input pins",
         [](WriterTest& t) {
             t.Clear();
             t.Add("base_pose", ImVec2(0, -8));
         },
         R"({"nodes":[{"id":1,"pos":[0.0,-8.0],"type":"base_pose"}],"version":1})"},
        {"removed link",
         [](WriterTest& t) {
             // After the removal the input must be back to unconnected. A source left behind in it
             // would be written as [1,"output"] and differ from the default text.
             t.Connect(0, 1, "input");
             t.editor.RemoveLink(0);
         },
         kDefaultGraph},
        {"source node gone while the input still names it: not connected, as it reads back",
         [](WriterTest& t) {
             // Erasing straight from the node list bypasses link removal, so the actor's input
             // keeps its old source. The actor moves up to id 1, and the source that no longer
             // matches a node is written as [0,""].
             t.Connect(0, 1, "input");
             t.editor.nodes.erase(t.editor.nodes.begin());
         },
         R"({"nodes":[{"id":1,"inputs":{"input":[0,""]},"pos":[1056.0,256.0],"type":"actor"}],"version":1})"},
        {"floats widened from single precision",
         [](WriterTest& t) {
             t.Clear();
             // 0.1f is not exactly 0.1: widened to double it prints as 0.10000000149011612. The
             // exact 2.0f below shows that a whole number keeps its ".0".
             t.InputOf(t.editor.nodes[t.Add("fixed_val", ImVec2(0, 0))], "val").value = 0.1f;
             t.InputOf(t.editor.nodes[t.Add("fixed_val", ImVec2(0, 0))], "val").value = 2.0f;
             t.InputOf(t.editor.nodes[t.Add("fixed_val", ImVec2(0, 0))], "val").value = -1e-7f;
         },
         R"({"nodes":[{"id":1,"pos":[0.0,0.0],"type":"fixed_val","values":{"val":0.10000000149011612}},)"
         R"({"id":2,"pos":[0.0,0.0],"type":"fixed_val","values":{"val":2.0}},)"
         R"({"id":3,"pos":[0.0,0.0],"type":"fixed_val","values":{"val":-1.0000000116860974e-07}}],"version":1})"},
        {"whole floats, small and large",
         [](WriterTest& t) {
             t.Clear();
             // Negative zero loses its sign in a position but keeps it in a value: the same -0.0f
             // is expected as 0.0 in "pos" and as -0.0 for "x".
             Node& node = t.editor.nodes[t.Add("fixed_vec", ImVec2(-0.0f, 1e9f))];
             // The nearest float to 1e15 is 999999986991104, still written out in full, while
             // 1e20f below switches to exponent form.
             t.InputOf(node, "w").value = 1e15f;
             t.InputOf(node, "x").value = -0.0f;
             t.InputOf(node, "y").value = 1e20f;
             t.InputOf(node, "z").value = 16777216.0f;
         },
         R"({"nodes":[{"id":1,"pos":[0.0,1000000000.0],"type":"fixed_vec","values":)"
         R"({"w":999999986991104.0,"x":-0.0,"y":1.0000000200408773e+20,"z":16777216.0}}],"version":1})"},
        {"floats without a JSON form",
         [](WriterTest& t) {
             t.Clear();
             Node& node = t.editor.nodes[t.Add("fixed_vec", ImVec2(0, 0))];
             // JSON has no infinity or NaN. Infinities are expected as the largest finite float
             // with their sign kept, NaN as 0.0, the same as the untouched "w".
             t.InputOf(node, "x").value = INFINITY;
             t.InputOf(node, "y").value = -INFINITY;
             t.InputOf(node, "z").value = NAN;
         },
         R"({"nodes":[{"id":1,"pos":[0.0,0.0],"type":"fixed_vec","values":)"
         R"({"w":0.0,"x":3.4028234663852886e+38,"y":-3.4028234663852886e+38,"z":0.0}}],"version":1})"},
        {"texts, integers and booleans",
         [](WriterTest& t) {
             t.Clear();
             // This reference must not be used after the next Add, which may move the nodes, so
             // both anim values are set before the bone node is added.
             Node& anim = t.editor.nodes[t.Add("anim", ImVec2(0, 0))];
             // Quotes and the newline must be escaped, while the two-, three- and four-byte
             // characters go out as raw UTF-8, spelled byte by byte in the expected text.
             t.InputOf(anim, "file").value = std::string("walk \"fast\"\nП€\xF0\x9F\x90\x8E");
             // The smallest int32 is written as a subtraction because 2147483648 does not fit an
             // int before the minus sign is applied.
             t.InputOf(anim, "syncId").value = int32_t(-2147483647 - 1);
             Node& bone = t.editor.nodes[t.Add("get_bone_pos", ImVec2(0, 0))];
             t.InputOf(bone, "ms").value = true;
         },
         "{\"nodes\":[{\"id\":1,\"inputs\":{\"speedMod\":[0,\"\"]},\"pos\":[0.0,0.0],\"type\":\"anim\","
         "\"values\":{\"file\":\"walk \\\"fast\\\"\\n\xD0\x9F\xE2\x82\xAC\xF0\x9F\x90\x8E\",\"syncId\":-2147483648}},"
         "{\"id\":2,\"inputs\":{\"input\":[0,\"\"]},\"pos\":[0.0,0.0],\"type\":\"get_bone_pos\","
         "\"values\":{\"bone\":\"\",\"ms\":true}}],\"version\":1}"},
        {"invalid UTF-8 in a text",
         [](WriterTest& t) {
             t.Clear();
             // 0xFF never occurs in UTF-8, and 0xC3 starts a two-byte character that the text cuts
             // off. Each becomes its own U+FFFD, the bytes EF BF BD.
             t.InputOf(t.editor.nodes[t.Add("pose", ImVec2(0, 0))], "file").value = std::string("a\xFF\xC3");
         },
         "{\"nodes\":[{\"id\":1,\"pos\":[0.0,0.0],\"type\":\"pose\",\"values\":{\"file\":\"a\xEF\xBF\xBD\xEF\xBF\xBD\"}}],"
         "\"version\":1}"},
        {"nodes sharing an in-memory id",
         [](WriterTest& t) {
             t.Connect(0, 1, "input");
             // Both nodes now match the id stored as the actor's source, and the later one wins:
             // the expected source is 2, the actor itself. The kit looks positions up by id, so
             // the actor also reports the anim's (16, 256).
             t.editor.nodes[1].id = t.editor.nodes[0].id;
         },
         R"({"nodes":[{"id":1,"inputs":{"speedMod":[0,""]},"pos":[16.0,256.0],"type":"anim","values":{"file":"","syncId":0}},)"
         R"({"id":2,"inputs":{"input":[2,"output"]},"pos":[16.0,256.0],"type":"actor"}],"version":1})"},
    };
    for (const WriterCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Drops what the previous case left behind before the default graph is put back, so the
        // order of the cases does not matter.
        Clear();
        editor.ResetGraph();
        c.build(*this);
        EXPECT_EQ(Save(), c.expected);
        // Both routes are held to the same literal, so they cannot drift apart, nor agree on wrong
        // bytes.
        EXPECT_EQ(DocumentDump(), c.expected);
        // Neither route may leave a canvas context current, since other code sets and clears it
        // around its own calls.
        EXPECT_EQ(nodekit::GetCurrentEditor(), nullptr);
    }
}

TEST_F(WriterTest, InMemoryIdsDoNotReachTheFile)
{
    BuildWorkedExample(*this);
    const std::string first = Save();

    // The same graph again after ids were spent on nodes and links that are gone.
    for (int i = 0; i < 50; ++i)
        Add("blend_1d", ImVec2(0, 0));
    // Index 2 is the example's fixed_val and 3 the first blend_1d, so this spends a link id as
    // well.
    Connect(2, 3, "1");
    Clear();
    // Nodes are added and links made in another order than in the example, so that every in-memory
    // id differs in relation to the others too.
    const size_t actor = Add("actor", ImVec2(1056, 256));
    const size_t fixed = Add("fixed_val", ImVec2(-200, 400));
    const size_t anim = Add("anim", ImVec2(16, 256));
    InputOf(editor.nodes[fixed], "val").value = 0.5f;
    Connect(anim, actor, "input");
    Connect(fixed, anim, "speedMod");
    // Node order is the file's order: move the nodes back into the example's order.
    std::swap(editor.nodes[0], editor.nodes[2]); // anim, fixed, actor
    // The list went from actor, fixed, anim to anim, fixed, actor with the first swap; this one
    // exchanges the last two.
    std::swap(editor.nodes[1], editor.nodes[2]); // anim, actor, fixed
    // Guards the test itself: with small ids like the example's 1 to 3, equal files would prove
    // nothing.
    ASSERT_GT(editor.nodes[0].id, 100u);

    EXPECT_EQ(Save(), first);
    EXPECT_EQ(first, kWorkedExample);
}

// The text may be written from a snapshot long after it was taken, on
// another thread: nothing in it may still point into the graph.
TEST_F(WriterTest, ASnapshotKeepsTheGraphAsItWasTaken)
{
    BuildWorkedExample(*this);
    InputOf(editor.nodes[0], "file").value = std::string(100, 'x'); // no short-string storage
    const std::string before = Save();
    GraphSnapshot snapshot;
    TakeGraphSnapshot(editor, snapshot);
    EXPECT_EQ(nodekit::GetCurrentEditor(), nullptr);

    // From here on, each kind of data the snapshot might have borrowed is changed: a text, a
    // source's pin name, a position, and finally the node itself.
    InputOf(editor.nodes[0], "file").value = std::string(100, 'y');
    // The input holds a PinSource because the example connected it; std::get would throw for a
    // literal.
    std::get<PinSource>(InputOf(editor.nodes[0], "speedMod").value).output = std::string(100, 'z');
    // Positions live in the kit, which needs a current context to change them. It is cleared again
    // before Save() runs.
    nodekit::SetCurrentEditor(editor.context);
    nodekit::SetNodePosition(editor.nodes[1].id, ImVec2(5, 5));
    nodekit::SetCurrentEditor(nullptr);
    editor.nodes.erase(editor.nodes.begin());
    Add("base_pose", ImVec2(0, 0));
    // The live graph must really save differently by now, or the next check would also pass for a
    // snapshot that still reads from it.
    ASSERT_NE(Save(), before);
    EXPECT_EQ(BlendGraphText(snapshot), before);

    // Taken again into the same storage: the graph as it is now, nothing of the old one.
    TakeGraphSnapshot(editor, snapshot);
    EXPECT_EQ(BlendGraphText(snapshot), Save());
}

TEST(RenumberNodeIds, RenumbersInOrderAndRewritesSources)
{
    // Old ids 40, 7 and 9 become 1, 2 and 3. Source 7 names a later node, so the new ids must be
    // known before sources are rewritten. Source 3 matches no old id and becomes [0,""], although
    // 3 is a new id.
    nlohmann::json nodes = nlohmann::json::parse(
        R"([{"id":40,"inputs":{"a":[7,"output"],"b":[40,"output"]}},{"id":7},{"id":9,"inputs":{"c":[3,"output"],"d":[0,""]}}])");
    RenumberNodeIds(nodes);
    EXPECT_EQ(nodes.dump(),
              R"([{"id":1,"inputs":{"a":[2,"output"],"b":[1,"output"]}},{"id":2},{"id":3,"inputs":{"c":[0,""],"d":[0,""]}}])");

    // Null is what the document holds for a graph without nodes, and it must stay null.
    nlohmann::json none;
    RenumberNodeIds(none);
    EXPECT_TRUE(none.is_null());
}

// Random graphs as a user builds them: any node types at whole-pixel
// positions, literal values of every kind, links between matching pins,
// some removed again and some nodes deleted with their links.
class RandomGraph
{
public:
    // The seed fixes the whole sequence of choices, so with the same standard library a failing
    // seed rebuilds the same graph.
    RandomGraph(WriterTest& test, unsigned seed) : t_(test), random_(seed) {}

    // The order matters: links need nodes to join, and removals need links and nodes to take away.
    // Each loop checks for an empty list first, because Pick(0, -1) would be an invalid range.
    void Build()
    {
        const auto& types = GetNodeTypes();
        t_.Clear();
        const int count = Pick(0, 30);
        for (int i = 0; i < count; ++i)
        {
            const NodeType* type = types[static_cast<size_t>(Pick(0, static_cast<int>(types.size()) - 1))];
            const size_t index = t_.Add(type->id, ImVec2(float(Pick(-20000, 20000)), float(Pick(-20000, 20000))));
            for (Pin& pin : t_.editor.nodes[index].inputs)
                FillLiteral(pin);
        }
        // These are attempts, not links: pairs that do not fit are skipped, so a graph usually
        // ends up with fewer than count * 2.
        for (int i = count * 2; i > 0 && !t_.editor.nodes.empty(); --i)
            TryLink();
        // The size is read again on each turn, as every removal shortens the list.
        for (int i = Pick(0, 3); i > 0 && !t_.editor.links.empty(); --i)
            t_.editor.RemoveLink(static_cast<size_t>(Pick(0, static_cast<int>(t_.editor.links.size()) - 1)));
        for (int i = Pick(0, 2); i > 0 && !t_.editor.nodes.empty(); --i)
            DeleteNode(static_cast<size_t>(Pick(0, static_cast<int>(t_.editor.nodes.size()) - 1)));
    }

private:
    // Both ends are included, and low must not exceed high.
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    void FillLiteral(Pin& pin)
    {
        // Pick(0, 5) below covers exactly these six entries; keep the two in step when adding a
        // text.
        static const char* const texts[] = {"", "walk", "a \"quoted\"\\ name", "line\nbreak\ttab", "Ünïcødé ✓ 🐎",
                                            "\x01\x1f control"};
        switch (pin.kind)
        {
        // The generator yields 32 random bits, so the cast reaches the whole int32 range,
        // negatives included.
        case PinKind::Int: pin.value = static_cast<int32_t>(random_()); break;
        case PinKind::String: pin.value = std::string(texts[Pick(0, 5)]); break;
        case PinKind::Bool: pin.value = Pick(0, 1) == 1; break;
        case PinKind::Float:
        {
            float value;
            do
            {
                // Random bit patterns reach tiny, huge and negative-zero floats that a range of
                // numbers would hardly hit. Patterns for infinity and NaN are drawn again.
                const uint32_t bits = static_cast<uint32_t>(random_());
                std::memcpy(&value, &bits, sizeof(value));
            } while (!std::isfinite(value));
            // About half the values are eighths between -12.5 and 12.5 instead, such as 50 / 8 =
            // 6.25, which a float holds exactly.
            pin.value = Pick(0, 1) ? value : float(Pick(-100, 100)) / 8.0f;
            break;
        }
        default: break;
        }
    }

    void TryLink()
    {
        auto& nodes = t_.editor.nodes;
        // Both picks may land on the same node; CanLink decides whether such a pair is allowed.
        Node& from = nodes[static_cast<size_t>(Pick(0, static_cast<int>(nodes.size()) - 1))];
        Node& to = nodes[static_cast<size_t>(Pick(0, static_cast<int>(nodes.size()) - 1))];
        if (from.outputs.empty() || to.inputs.empty())
            return;
        Pin& output = from.outputs.front();
        Pin& input = to.inputs[static_cast<size_t>(Pick(0, static_cast<int>(to.inputs.size()) - 1))];
        if (t_.editor.CanLink(&output, &input))
            t_.editor.CreateLink(output, input);
    }

    void DeleteNode(size_t index)
    {
        Editor& editor = t_.editor;
        const Node& node = editor.nodes[index];
        // Links go before the node, while its pins can still be looked up. Walking from the end
        // keeps the indices of the links not yet visited valid when one is removed.
        for (size_t i = editor.links.size(); i-- > 0;)
        {
            const Pin* start = editor.FindPin(editor.links[i].startPinId);
            const Pin* end = editor.FindPin(editor.links[i].endPinId);
            if ((start && start->nodeId == node.id) || (end && end->nodeId == node.id))
                editor.RemoveLink(i);
        }
        editor.nodes.erase(editor.nodes.begin() + static_cast<ptrdiff_t>(index));
    }

    WriterTest& t_;
    std::mt19937 random_;
};

TEST_F(WriterTest, SaveLoadSaveGivesTheSameBytes)
{
    for (unsigned seed = 1; seed <= 200; ++seed)
    {
        SCOPED_TRACE(seed);
        RandomGraph(*this, seed).Build();
        // Taken before Load, which replaces the graph in the same editor.
        const size_t linkCount = editor.links.size();
        const std::string saved = Save();
        ASSERT_EQ(saved, DocumentDump());

        const LoadOutcome outcome = Load(saved);
        // The message carries the whole file, so a failure can be reproduced without running the
        // generator.
        ASSERT_EQ(outcome.result, LoadResult::Loaded) << outcome.message << "\n" << saved;
        // Sources are written from the inputs, so a link missing from the editor's list would not
        // show in the text and is counted here.
        EXPECT_EQ(editor.links.size(), linkCount);
        ASSERT_EQ(Save(), saved);
    }
}

} // namespace
