// The graph model: ids, the default graph, links and their bookkeeping.
#include <climits>
#include <memory>

#include <random>
#include <unordered_map>

#include <gtest/gtest.h>

#include "editor.h"
#include "nodekit.h"
#include "id_table.h"
#include "ui_fixture.h"

namespace {

class GraphTest : public ::testing::Test
{
protected:
    // Declared before the editor on purpose: members are destroyed in reverse order, so the UI set
    // up here outlives the Editor and its canvas context.
    UiFixture ui;
    std::unique_ptr<Editor> editor = std::make_unique<Editor>();

    ImVec2 PositionOf(uint64_t nodeId)
    {
        // Positions are kept by the canvas and read from whichever one is current. Afterwards none
        // is current, even if one was before, so a test that needs its canvas to stay current
        // should not call this in between.
        nodekit::SetCurrentEditor(editor->context);
        ImVec2 position = nodekit::GetNodePosition(nodeId);
        nodekit::SetCurrentEditor(nullptr);
        return position;
    }

    Node& Add(const char* typeId)
    {
        // The checks here report but do not stop the test, so typeId has to name an existing type.
        // Callers finish with the returned reference, or copy the ids they need, before adding
        // another node, since a growing node list may move its elements.
        const NodeType* type = FindNodeType(typeId);
        EXPECT_NE(type, nullptr) << typeId;
        Node* node = editor->AddNode(*type);
        EXPECT_NE(node, nullptr);
        return *node;
    }

    // An input that can be linked holds the one source feeding it, an output the ids of the inputs
    // it feeds. std::get throws if the pin holds something else, such as the string of a File
    // input.
    static const PinSource& SourceOf(const Pin& pin) { return std::get<PinSource>(pin.value); }
    static const std::vector<uint64_t>& TargetsOf(const Pin& pin) { return std::get<std::vector<uint64_t>>(pin.value); }
};

TEST_F(GraphTest, NewEditorHoldsTheDefaultGraph)
{
    ASSERT_EQ(editor->nodes.size(), 2u);
    EXPECT_TRUE(editor->links.empty());
    // One counter serves nodes and pins alike: node 1, its inputs 2 to 4 and output 5, then node 6
    // and its input 7.
    EXPECT_EQ(editor->lastId, 7);

    const Node& anim = editor->nodes[0];
    EXPECT_EQ(anim.id, 1u);
    EXPECT_EQ(anim.name, "Full Animation");
    ASSERT_EQ(anim.inputs.size(), 3u);
    EXPECT_EQ(anim.inputs[0].id, 2u);
    EXPECT_EQ(anim.inputs[1].id, 3u);
    EXPECT_EQ(anim.inputs[2].id, 4u);
    ASSERT_EQ(anim.outputs.size(), 1u);
    EXPECT_EQ(anim.outputs[0].id, 5u);

    const Node& actor = editor->nodes[1];
    EXPECT_EQ(actor.id, 6u);
    EXPECT_EQ(actor.name, "Actor");
    ASSERT_EQ(actor.inputs.size(), 1u);
    EXPECT_EQ(actor.inputs[0].id, 7u);
    EXPECT_TRUE(actor.outputs.empty());

    EXPECT_EQ(PositionOf(1).x, 16.0f);
    EXPECT_EQ(PositionOf(1).y, 256.0f);
    EXPECT_EQ(PositionOf(6).x, 1056.0f);
    EXPECT_EQ(PositionOf(6).y, 256.0f);
    EXPECT_EQ(nodekit::GetCurrentEditor(), nullptr);
}

TEST_F(GraphTest, PinsAreBoundToTheirNodeWithDefaultValues)
{
    // "Full Animation": File (String), Sync ID (Int), Speed Modifier (Value); one pose output.
    const Node& anim = editor->nodes[0];
    for (const Pin& pin : anim.inputs)
    {
        EXPECT_EQ(pin.nodeId, anim.id);
        EXPECT_EQ(pin.direction, PinDirection::Input);
        ASSERT_NE(pin.spec, nullptr);
        EXPECT_EQ(pin.label, pin.spec->label);
    }
    EXPECT_EQ(std::get<std::string>(anim.inputs[0].value), "");
    EXPECT_EQ(std::get<int32_t>(anim.inputs[1].value), 0);
    // Ids start at 1, so 0 stands for "not fed"; FindPin(0) accordingly finds nothing.
    EXPECT_EQ(SourceOf(anim.inputs[2]).pinId, 0u);
    EXPECT_EQ(anim.outputs[0].direction, PinDirection::Output);
    EXPECT_EQ(anim.outputs[0].nodeId, anim.id);
    EXPECT_TRUE(TargetsOf(anim.outputs[0]).empty());

    const Node& bone = Add("set_bone_rot");
    EXPECT_EQ(bone.inputs[2].kind, PinKind::Bool);
    EXPECT_EQ(std::get<bool>(bone.inputs[2].value), false);
    const Node& value = Add("fixed_val");
    EXPECT_EQ(std::get<float>(value.inputs[0].value), 0.0f);

    EXPECT_EQ(editor->FindPin(0), nullptr);
    // The addresses are compared: the lookup must return the pin inside the node list, not a copy,
    // because links are written through it.
    EXPECT_EQ(editor->FindPin(5), &editor->nodes[0].outputs[0]);
    EXPECT_EQ(editor->FindNode(6), &editor->nodes[1]);
    EXPECT_EQ(editor->FindNode(99), nullptr);
}

TEST_F(GraphTest, ResetGraphContinuesTheIds)
{
    editor->ResetGraph();
    ASSERT_EQ(editor->nodes.size(), 2u);
    // Counting goes on from 7: the first node takes 8, its inputs 9 to 11 and its output 12, the
    // second node 13 and its input 14. No id of the dropped graph comes back.
    EXPECT_EQ(editor->nodes[0].id, 8u);
    EXPECT_EQ(editor->nodes[0].inputs[0].id, 9u);
    EXPECT_EQ(editor->nodes[0].outputs[0].id, 12u);
    EXPECT_EQ(editor->nodes[1].id, 13u);
    EXPECT_EQ(editor->nodes[1].inputs[0].id, 14u);
    EXPECT_EQ(editor->lastId, 14);
    EXPECT_EQ(PositionOf(8).x, 16.0f);
    EXPECT_EQ(PositionOf(13).x, 1056.0f);
}

TEST_F(GraphTest, ResetGraphDropsLinksAndGestureState)
{
    editor->CreateLink(editor->nodes[0].outputs[0], editor->nodes[1].inputs[0]);
    // Pin 5 is the first node's output. After the reset the pins have ids from 9 on, so a gesture
    // still holding 5 would name a pin that is gone.
    editor->newLinkPinId = 5;
    editor->newNodeLinkPinId = 5;
    editor->ResetGraph();
    EXPECT_TRUE(editor->links.empty());
    EXPECT_EQ(editor->newLinkPinId, 0u);
    EXPECT_EQ(editor->newNodeLinkPinId, 0u);
}

TEST_F(GraphTest, ResetGraphLeavesTheCallersCanvasCurrent)
{
    // A loader that fails falls back to the default graph with the canvas current.
    nodekit::SetCurrentEditor(editor->context);
    // The reset places nodes on the canvas, and has to leave the caller's canvas current when it
    // is done instead of clearing it.
    editor->ResetGraph();
    EXPECT_EQ(nodekit::GetCurrentEditor(), editor->context);
    nodekit::SetCurrentEditor(nullptr);
}

TEST_F(GraphTest, LinkingAFixedValueToTheSpeedModifier)
{
    Node& vec = Add("fixed_vec");
    // Node 8, inputs 9 to 12 and output 13; the value node then takes 14 to 16, which leaves 17
    // for the link.
    EXPECT_EQ(vec.id, 8u);
    ASSERT_EQ(vec.inputs.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(vec.inputs[i].id, 9u + i);
        EXPECT_EQ(std::get<float>(vec.inputs[i].value), 0.0f);
    }
    EXPECT_EQ(vec.outputs[0].id, 13u);

    Node& val = Add("fixed_val");
    const uint64_t valId = val.id;
    EXPECT_EQ(valId, 14u);
    EXPECT_EQ(val.inputs[0].id, 15u);
    EXPECT_EQ(val.outputs[0].id, 16u);

    // Looked up by id after both additions, so neither pointer can be left behind by a node list
    // that grew.
    Pin* output = editor->FindPin(16);
    Pin* speed = editor->FindPin(4);
    ASSERT_TRUE(output && speed);
    Link* link = editor->CreateLink(*output, *speed);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->id, 17u);
    EXPECT_EQ(link->startPinId, 16u);
    EXPECT_EQ(link->endPinId, 4u);
    EXPECT_FLOAT_EQ(link->color.x, 218 / 255.0f);
    EXPECT_FLOAT_EQ(link->color.y, 0.0f);
    EXPECT_FLOAT_EQ(link->color.z, 183 / 255.0f);
    EXPECT_FLOAT_EQ(link->color.w, 1.0f);
    // A link is recorded in three places that must agree: the link list, the source kept in the
    // input, and the target list of the output.
    EXPECT_EQ(SourceOf(*speed).pinId, 16u);
    EXPECT_EQ(SourceOf(*speed).nodeId, valId);
    EXPECT_EQ(SourceOf(*speed).output, "output");
    EXPECT_EQ(TargetsOf(*output), std::vector<uint64_t>{4});
    EXPECT_EQ(editor->lastId, 17);

    // The reverse bookkeeping after removal: the source keeps its node and output text.
    editor->RemoveLink(0);
    EXPECT_TRUE(editor->links.empty());
    EXPECT_EQ(SourceOf(*speed).pinId, 0u);
    // Code asking whether an input is fed must therefore look at pinId, since the node id and
    // output name alone do not tell.
    EXPECT_EQ(SourceOf(*speed).nodeId, valId);
    EXPECT_EQ(SourceOf(*speed).output, "output");
    EXPECT_TRUE(TargetsOf(*output).empty());
}

TEST_F(GraphTest, RemovingTheMiddleOfThreeLinksKeepsTheOrder)
{
    // Ids are kept instead of references because three more nodes are added before the pins are
    // used.
    const uint64_t output = Add("fixed_val").outputs[0].id;
    const uint64_t a = Add("smooth_val").inputs[0].id;
    const uint64_t b = Add("limit_roc").inputs[0].id;
    const uint64_t c = Add("transform_range").inputs[0].id;
    for (uint64_t input : {a, b, c})
        ASSERT_NE(editor->CreateLink(*editor->FindPin(output), *editor->FindPin(input)), nullptr);
    EXPECT_EQ(TargetsOf(*editor->FindPin(output)), (std::vector<uint64_t>{a, b, c}));

    const uint64_t firstId = editor->links[0].id, lastId = editor->links[2].id;
    // RemoveLink takes a position in the list, not a link's id. The third link moves down to
    // position 1, so the ids to compare were read beforehand.
    editor->RemoveLink(1);
    EXPECT_EQ(TargetsOf(*editor->FindPin(output)), (std::vector<uint64_t>{a, c}));
    ASSERT_EQ(editor->links.size(), 2u);
    EXPECT_EQ(editor->links[0].id, firstId);
    EXPECT_EQ(editor->links[1].id, lastId);
    EXPECT_EQ(SourceOf(*editor->FindPin(b)).pinId, 0u);
    EXPECT_EQ(SourceOf(*editor->FindPin(c)).pinId, output);
}

TEST_F(GraphTest, LinkingAFedInputReplacesItsLink)
{
    const uint64_t first = Add("fixed_val").outputs[0].id;
    const uint64_t second = Add("var").outputs[0].id;
    const uint64_t input = 4; // "Speed Modifier (Optional)" of "Full Animation"
    const uint64_t oldLink = editor->CreateLink(*editor->FindPin(first), *editor->FindPin(input))->id;
    const int32_t before = editor->lastId;

    Link* link = editor->CreateLink(*editor->FindPin(second), *editor->FindPin(input));
    ASSERT_NE(link, nullptr);
    // The replacement gets the next id from the counter; the id of the link it pushed out is not
    // used again.
    EXPECT_EQ(link->id, static_cast<uint64_t>(before) + 1);
    EXPECT_NE(link->id, oldLink);
    ASSERT_EQ(editor->links.size(), 1u);
    EXPECT_EQ(editor->links[0].startPinId, second);
    // Both ends of the old link have to be updated: without this the first output would still list
    // an input now fed by another node.
    EXPECT_TRUE(TargetsOf(*editor->FindPin(first)).empty());
    EXPECT_EQ(TargetsOf(*editor->FindPin(second)), std::vector<uint64_t>{input});
    EXPECT_EQ(SourceOf(*editor->FindPin(input)).pinId, second);
}

TEST_F(GraphTest, RemovingAFeedingNodeLeavesAStaleSourceThatCanBeRelinked)
{
    const uint64_t valNode = Add("fixed_val").id;
    const uint64_t valOut = editor->nodes.back().outputs[0].id;
    editor->CreateLink(*editor->FindPin(valOut), *editor->FindPin(4));
    // As the Delete key does: the node goes first, then its link.
    editor->nodes.erase(editor->nodes.begin() + 2);
    // The two default nodes come first, so the one erased at position 2 is the value node just
    // added. Its link is still in the list at this point.
    ASSERT_EQ(editor->FindNode(valNode), nullptr);
    // The start pin no longer exists when the link goes, and the input then keeps its old source
    // instead of being reset to 0.
    editor->RemoveLink(0);
    EXPECT_TRUE(editor->links.empty());
    EXPECT_EQ(SourceOf(*editor->FindPin(4)).pinId, valOut); // stale, names no live pin
    EXPECT_EQ(editor->FindPin(valOut), nullptr);

    const uint64_t other = Add("var").outputs[0].id;
    // The leftover source must not count as a link to replace: there is none in the list, so one
    // is simply added and the source overwritten.
    Link* link = editor->CreateLink(*editor->FindPin(other), *editor->FindPin(4));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(editor->links.size(), 1u);
    EXPECT_EQ(SourceOf(*editor->FindPin(4)).pinId, other);
}

TEST_F(GraphTest, AnExhaustedIdCounterAddsNothingAndNeverWraps)
{
    editor->lastId = INT32_MAX - 2; // room for two ids: not for a four-id "fixed_val"
    const size_t nodeCount = editor->nodes.size();
    // The node, its input and its output need three ids, as 14, 15 and 16 did in the linking test,
    // and two are left. The refusal must come before any id is taken, so the counter checked below
    // has not moved.
    EXPECT_EQ(editor->AddNode(*FindNodeType("fixed_val")), nullptr);
    EXPECT_EQ(editor->nodes.size(), nodeCount);
    EXPECT_EQ(editor->lastId, INT32_MAX - 2);

    // "Base Game Pose" needs two: the node and its output.
    Node* pose = editor->AddNode(*FindNodeType("base_pose"));
    ASSERT_NE(pose, nullptr);
    EXPECT_EQ(pose->id, static_cast<uint64_t>(INT32_MAX) - 1);
    EXPECT_EQ(pose->outputs[0].id, static_cast<uint64_t>(INT32_MAX));
    EXPECT_EQ(editor->lastId, INT32_MAX);

    // No id left for a link: nothing changes, the old link stays.
    Pin& output = editor->nodes[0].outputs[0];
    Pin& input = editor->nodes[1].inputs[0];
    // Both ends must stay as they were: a link refused halfway would leave an input naming a
    // source that no link stands for.
    EXPECT_EQ(editor->CreateLink(output, input), nullptr);
    EXPECT_TRUE(editor->links.empty());
    EXPECT_TRUE(TargetsOf(output).empty());
    EXPECT_EQ(SourceOf(input).pinId, 0u);
    // Exhaustion is reported as 0, the value no node or pin carries, and asking again does not
    // move the counter.
    EXPECT_EQ(editor->NextId(), 0);
    EXPECT_EQ(editor->lastId, INT32_MAX);
}

TEST_F(GraphTest, BuildTakesIdsFromAnySource)
{
    // A loader hands out ids of its own, in the order node, inputs, outputs.
    int32_t next = 100;
    // Captures next by reference, so the count can be checked after the build: 100 for the node,
    // 101 to 103 for the inputs, 104 for the output, which leaves 105.
    IdSource ids = [&next] { return next++; };
    Node node;
    Node::Build(*FindNodeType("blend_1d"), ids, node);
    node.BindPins();
    EXPECT_EQ(node.id, 100u);
    ASSERT_EQ(node.inputs.size(), 3u);
    EXPECT_EQ(node.inputs[2].id, 103u);
    EXPECT_EQ(node.inputs[2].label, "Value Input");
    EXPECT_EQ(node.outputs[0].id, 104u);
    EXPECT_EQ(node.outputs[0].nodeId, 100u);
    EXPECT_EQ(next, 105);
    EXPECT_EQ(editor->lastId, 7); // the editor's counter is untouched
}

TEST(IdTableTest, HoldsExactlyWhatWasInserted)
{
    IdTable set;
    EXPECT_FALSE(set.Contains(1)); // never reset
    set.Reset(4);                  // grows past its sizing as needed
    // Puts in 2500 odd ids, 1 to 4999, each with half its value rounded down: 7 gets 3. That is
    // far beyond the 4 the table was sized for, so it must grow several times.
    for (uint64_t id = 1; id <= 5000; id += 2)
        set.Insert(id, static_cast<uint32_t>(id / 2));
    // Has to be ignored: the loop below expects 0 not to be held, like the even ids.
    set.Insert(0);
    set.Insert(7, 999); // a second insert keeps the first value
    for (uint64_t id = 0; id <= 5001; ++id)
    {
        // Both edges are covered: 4999 is held, while 5001 is odd too but was not inserted.
        const bool held = id % 2 == 1 && id < 5000;
        EXPECT_EQ(set.Contains(id), held) << id;
        // Values come through every growth of the table.
        EXPECT_EQ(set.Find(id), held ? static_cast<uint32_t>(id / 2) : IdTable::kNone) << id;
    }
    // A reset also empties the table, whatever it held before.
    set.Reset(10);
    EXPECT_FALSE(set.Contains(1));
    set.Insert(uint64_t(INT32_MAX));
    EXPECT_TRUE(set.Contains(uint64_t(INT32_MAX)));
}

// Kept up to date entry by entry: every id found with its last value after
// any mix of inserts, sets and erases, through growth and the shifts that
// erasing makes in crowded runs of slots; ids wider than 32 bits too.
TEST(IdTableTest, SetsAndErasesAgreeWithAPlainMap)
{
    IdTable table;
    table.Reset(8);
    std::unordered_map<uint64_t, uint32_t> expected;
    // The seed is fixed and the generator's sequence is set by the standard, so a failing run can
    // be repeated step for step.
    std::mt19937 random(5);
    for (int step = 0; step < 40000; ++step)
    {
        // Few distinct ids, so slots crowd and erased ones come back.
        uint64_t id = random() % 3000 + 1;
        // A multiple of 97 is used in its wide form alone: 194 becomes 2^40 + 194, whose low 32
        // bits are still 194. A table that cut keys to 32 bits would then find plain 194, which
        // the last loop expects to be missing.
        if (id % 97 == 0)
            id += uint64_t(1) << 40;
        const uint32_t value = static_cast<uint32_t>(random() % 1000);
        switch (random() % 3)
        {
        case 0:
            // Leaves an existing value alone, just as emplace does in the map; Set below
            // overwrites it or adds the id.
            table.Insert(id, value);
            expected.emplace(id, value);
            break;
        case 1:
            table.Set(id, value);
            expected[id] = value;
            break;
        default:
            // The id is often absent here, and erasing it must then change neither the entries nor
            // the size.
            table.Erase(id);
            expected.erase(id);
        }
    }
    EXPECT_EQ(table.Size(), expected.size());
    for (uint64_t id = 1; id <= 3000; ++id)
        for (uint64_t wide : {uint64_t(0), uint64_t(1) << 40})
        {
            // Asks for both forms of each id, so those that were not inserted are checked as well
            // as those that were.
            const auto found = expected.find(id + wide);
            EXPECT_EQ(table.Find(id + wide), found == expected.end() ? IdTable::kNone : found->second) << id + wide;
        }
}

} // namespace
