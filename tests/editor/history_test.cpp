// The history on its own: what names a step, when there is none, and how
// much it keeps.
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "editor.h"
#include "history.h"
#include "nodekit.h"
#include "ui_fixture.h"

namespace {

// Changes a default graph, ends steps, then undoes and redoes them to check what the editor's
// history records. The helpers only alter the graph; the caller closes the step with EndStep and
// reads the result through Steps(). The editor sits behind a pointer so that a test can swap in a
// fresh one, and ui, declared first, outlives whichever editor is in place.
class HistoryTest : public ::testing::Test
{
public:
    UiFixture ui;
    std::unique_ptr<Editor> editor = std::make_unique<Editor>();
    DocumentState document;

    History& Steps() { return *editor->history; }
    Node& Anim() { return editor->nodes[0]; }
    Node& Actor() { return editor->nodes[1]; }

    void Move(uint64_t nodeId, ImVec2 position)
    {
        nodekit::SetCurrentEditor(editor->context);
        nodekit::SetNodePosition(nodeId, position);
        nodekit::SetCurrentEditor(nullptr);
    }
    void LinkAnimToActor() { ASSERT_NE(editor->CreateLink(Anim().outputs[0], Actor().inputs[0]), nullptr); }
    void Erase(std::unordered_set<uint64_t> nodes, std::unordered_set<uint64_t> links)
    {
        editor->EraseItems(nodes, links);
    }
};

struct NameCase
{
    const char* name;
    StepKind kind;
    const char* label;
    // A plain function pointer, so the lambdas capture nothing and reach the graph through the
    // fixture they are given.
    void (*change)(HistoryTest&);
};

// The verb follows the kind given to EndStep, not how the change was made: "Create Fixed Value"
// and "Duplicate 1 Node" make the same AddNode call. The words "Bone Name" likewise come from the
// label, not from the input that changed.
const NameCase kNames[] = {
    {"Delete 2 Nodes", StepKind::Delete, "",
     [](HistoryTest& t) {
         t.LinkAnimToActor();
         t.Erase({t.Anim().id, t.Actor().id}, {t.editor->links[0].id});
     }},
    {"Delete 1 Link", StepKind::Delete, "",
     [](HistoryTest& t) {
         t.LinkAnimToActor();
         // Closes the creation as a step of its own; otherwise making and erasing the link would
         // fall into one step, with no difference left to name.
         t.editor->EndStep(StepKind::Link);
         t.Erase({}, {t.editor->links[0].id});
     }},
    {"Move 2 Nodes", StepKind::Move, "",
     [](HistoryTest& t) {
         t.Move(t.Anim().id, ImVec2(0, 0));
         t.Move(t.Actor().id, ImVec2(10, 0));
     }},
    {"Move 1 Node", StepKind::Move, "", [](HistoryTest& t) { t.Move(t.Actor().id, ImVec2(10, 0)); }},
    {"Edit Bone Name", StepKind::Edit, "Bone Name", [](HistoryTest& t) { t.Anim().inputs[0].value = std::string("x"); }},
    {"Edit", StepKind::Edit, "", [](HistoryTest& t) { t.Anim().inputs[1].value = int32_t(4); }},
    {"Create Link", StepKind::Link, "", [](HistoryTest& t) { t.LinkAnimToActor(); }},
    {"Create Fixed Value", StepKind::Create, "Fixed Value",
     [](HistoryTest& t) { t.editor->AddNode(*FindNodeType("fixed_val")); }},
    {"Duplicate 1 Node", StepKind::Duplicate, "", [](HistoryTest& t) { t.editor->AddNode(*FindNodeType("fixed_val")); }},
    {"Cut 1 Node", StepKind::Cut, "", [](HistoryTest& t) { t.Erase({t.Actor().id}, {}); }},
};

TEST_F(HistoryTest, AStepIsNamedAfterWhatItChanged)
{
    for (const NameCase& c : kNames)
    {
        SCOPED_TRACE(c.name);
        editor = std::make_unique<Editor>();
        c.change(*this);
        editor->EndStep(c.kind, c.label);
        EXPECT_EQ(Steps().UndoName(), c.name);
        ASSERT_TRUE(editor->Undo(document));
        EXPECT_EQ(Steps().RedoName(), c.name);
    }
}

TEST_F(HistoryTest, NothingChangedIsNoStepAndKeepsWhatCanBeRedone)
{
    editor->EndStep(StepKind::Move);
    EXPECT_FALSE(Steps().CanUndo());
    EXPECT_FALSE(editor->Undo(document));
    EXPECT_FALSE(editor->Redo(document));

    Move(Actor().id, ImVec2(50, 60));
    editor->EndStep(StepKind::Move);
    ASSERT_TRUE(editor->Undo(document));
    Move(Actor().id, ImVec2(1056, 256)); // where it is already
    // The step ends with the node where it began, so nothing is recorded and the undone move to
    // (50, 60) can still be redone.
    editor->EndStep(StepKind::Move);
    EXPECT_TRUE(Steps().CanRedo());

    // A change no step claimed becomes a step of its own before an undo.
    Anim().inputs[0].value = std::string("walk.anim");
    Steps().Touch(); // as a field does when it changes a value
    ASSERT_TRUE(editor->Undo(document));
    EXPECT_EQ(std::get<std::string>(Anim().inputs[0].value), "");
    EXPECT_FALSE(Steps().CanUndo());
    // The undo closed the unclaimed edit under its kind alone, and that step is now next to redo,
    // not "Move 1 Node".
    EXPECT_EQ(Steps().RedoName(), "Edit");
}

// The history keeps of a node what tells it apart and its values; the rest it
// takes from the node's type, unless the node does not follow its type.
void ExpectSameNodes(const std::vector<Node>& expected, const std::vector<Node>& actual)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t n = 0; n < expected.size(); ++n)
    {
        const Node& a = expected[n];
        const Node& b = actual[n];
        EXPECT_EQ(b.id, a.id);
        EXPECT_EQ(b.name, a.name);
        EXPECT_EQ(b.type, a.type);
        EXPECT_TRUE(b.color.x == a.color.x && b.color.y == a.color.y && b.color.z == a.color.z && b.color.w == a.color.w);
        ASSERT_EQ(b.inputs.size(), a.inputs.size());
        ASSERT_EQ(b.outputs.size(), a.outputs.size());
        // Pairs of pointers, since make_pair on the lists themselves would copy them; x is the
        // expected list, y the actual one.
        for (const auto& [x, y] : {std::make_pair(&a.inputs, &b.inputs), std::make_pair(&a.outputs, &b.outputs)})
            for (size_t i = 0; i < x->size(); ++i)
            {
                const Pin& p = (*x)[i];
                const Pin& q = (*y)[i];
                EXPECT_EQ(q.id, p.id);
                EXPECT_EQ(q.nodeId, p.nodeId);
                EXPECT_EQ(q.label, p.label);
                EXPECT_EQ(q.kind, p.kind);
                EXPECT_EQ(q.direction, p.direction);
                EXPECT_EQ(q.spec, p.spec);
                EXPECT_TRUE(SameValue(q.value, p.value)) << p.id;
            }
    }
}

TEST_F(HistoryTest, DeletedNodesComeBackWholeWhetherOrNotTheyFollowTheirType)
{
    Actor().name = "Renamed by a tool"; // no longer what its type names it
    Steps().Reset(*editor);               // as after a load: the copy is made now
    LinkAnimToActor();
    Anim().inputs[0].value = std::string("walk.anim");
    editor->EndStep(StepKind::Edit);
    // Copied by value with the link in place, so pin values that name linked pins are compared
    // too; the erase empties the live list.
    const std::vector<Node> before = editor->nodes;

    Erase({Anim().id, Actor().id}, {editor->links[0].id});
    editor->EndStep(StepKind::Delete);
    ASSERT_TRUE(editor->nodes.empty());
    ASSERT_TRUE(editor->Undo(document));
    ExpectSameNodes(before, editor->nodes);
    ASSERT_TRUE(editor->Redo(document));
    EXPECT_TRUE(editor->nodes.empty());
    // A second undo shows that redoing the delete keeps what is needed to rebuild both nodes.
    ASSERT_TRUE(editor->Undo(document));
    ExpectSameNodes(before, editor->nodes);
}

TEST_F(HistoryTest, KeepsAThousandSmallStepsAndDropsTheOldestPastTheLimit)
{
    for (int i = 1; i <= 1500; ++i)
    {
        Move(Actor().id, ImVec2(float(i), 0));
        editor->EndStep(StepKind::Move);
    }
    EXPECT_EQ(Steps().StepCount(), 1500u);
    EXPECT_LT(Steps().Bytes(), size_t(1) << 20);

    // Steps that each keep a large text: the oldest go, what is left undoes.
    const std::string large(512 * 1024, 'x');
    for (int i = 0; i < 200; ++i)
    {
        // The number in front makes each text differ from the one before, so each pass is a step,
        // and later tells which text came back.
        Anim().inputs[0].value = std::to_string(i) + large;
        editor->EndStep(StepKind::Edit, "File");
    }
    EXPECT_LE(Steps().Bytes(), History::kByteLimit);
    EXPECT_GT(Steps().Bytes(), History::kByteLimit / 2);
    const size_t kept = Steps().StepCount();
    // Fewer than 200 left means that the 1500 moves, being older, are gone along with some of the
    // edits.
    EXPECT_LT(kept, 200u);
    EXPECT_GT(kept, 20u);
    while (Steps().CanUndo())
        ASSERT_TRUE(editor->Undo(document));
    // Back at the oldest step kept: its text from before, or none.
    const std::string& oldest = std::get<std::string>(Anim().inputs[0].value);
    // The kept steps are the last edits, so undoing them leaves the text set just before: with 60
    // kept, edits 140 to 199 are undone and the text starts with 139.
    EXPECT_EQ(oldest, std::to_string(200 - int(kept) - 1) + large);
}

} // namespace
