// Edits made as a user makes them leave what the editor keeps about the
// graph (where each node, link and pin is, which pins are linked) and what
// the canvas holds (its nodes and links) exactly as building them afresh
// from the graph would; and the history takes each edit back to the same
// bytes and brings it back again.
#define IMGUI_DEFINE_MATH_OPERATORS
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "blend_tree.h"
#include "case_names.h"
#include "edit_fixture.h"

namespace {

// Runs user edits on a generated blend tree and checks that the editor's lookup and the canvas
// agree with the graph after the edit, its undo and its redo. Each row of kEdits acts through the
// mouse and keyboard; ExpectAsRebuilt then compares the kept lookup with one built from nothing
// and the canvas with the graph's ids. SetUp resets the history once the tree is built, so undo
// leads back to that tree. Ids seen in any checked state are remembered, so that later checks can
// prove the vanished ones are forgotten.
class InPlaceTest : public EditTest
{
public:
    void SetUp() override
    {
        EditTest::SetUp();
        BuildBlendTree(*editor, 300);
        Frames(3);
        Steps().Reset(*editor);
        Remember();
    }

    // Every id the graph has held, so that those gone can be asked about.
    void Remember()
    {
        for (const Node& node : editor->nodes)
        {
            seenNodes.insert(node.id);
            for (const std::vector<Pin>* pins : {&node.inputs, &node.outputs})
                for (const Pin& pin : *pins)
                    seenPins.insert(pin.id);
        }
        for (const Link& link : editor->links)
            seenLinks.insert(link.id);
    }

    template <typename Found> std::set<uint64_t> OnCanvasEverywhere(Found find)
    {
        // Searches the whole square from -CanvasLimit to CanvasLimit, so items off screen count
        // too. The result is a set because only which ids are there matters, not their order.
        return OnCanvas([&] {
            ImVector<uint64_t> ids;
            const float far = nodekit::CanvasLimit;
            find(ImVec2(-far, -far), ImVec2(far, far), ids);
            return std::set<uint64_t>(ids.begin(), ids.end());
        });
    }

    // Remembers the current ids before checking. A node added by an edit is thereby known after
    // the undo, when the lookup must no longer find it.
    void ExpectAsRebuilt(const std::string& when)
    {
        SCOPED_TRACE(when);
        Remember();
        ASSERT_NE(editor->FindNode(editor->nodes.front().id), nullptr); // brings the lookup up to date
        const GraphLookup& kept = editor->Lookup();
        GraphLookup fresh;
        fresh.Update(editor->nodes, editor->links, true);

        std::set<uint64_t> nodes, links;
        for (size_t i = 0; i < editor->nodes.size(); ++i)
        {
            const Node& node = editor->nodes[i];
            nodes.insert(node.id);
            // A place is an index into editor->nodes, so it must follow when the vector closes up:
            // if the node at 3 is erased, the one that was at 4 has to answer 3.
            EXPECT_EQ(kept.NodePlace(node.id), i) << node.id;
            for (const std::vector<Pin>* pins : {&node.inputs, &node.outputs})
                for (const Pin& pin : *pins)
                {
                    EXPECT_EQ(kept.PinNodePlace(pin.id, editor->nodes), i) << pin.id;
                    EXPECT_EQ(kept.Linked(pin.id), fresh.Linked(pin.id)) << pin.id;
                    // Compares addresses, not ids: a pointer kept from before the vectors moved
                    // would fail here.
                    EXPECT_EQ(editor->FindPin(pin.id), &pin) << pin.id;
                }
        }
        for (size_t i = 0; i < editor->links.size(); ++i)
        {
            links.insert(editor->links[i].id);
            EXPECT_EQ(kept.LinkPlace(editor->links[i].id), i) << editor->links[i].id;
        }
        // What is gone is gone everywhere.
        for (uint64_t id : seenNodes)
        {
            if (nodes.count(id))
                continue;
            EXPECT_EQ(kept.NodePlace(id), GraphLookup::kNone) << id;
            EXPECT_EQ(editor->FindNode(id), nullptr) << id;
        }
        for (uint64_t id : seenLinks)
        {
            if (links.count(id))
                continue;
            EXPECT_EQ(kept.LinkPlace(id), GraphLookup::kNone) << id;
        }
        for (uint64_t id : seenPins)
        {
            // The fresh lookup knows only pins of the present graph, so it decides which of the
            // remembered ones are gone.
            if (fresh.PinNodePlace(id, editor->nodes) != GraphLookup::kNone)
                continue;
            EXPECT_EQ(editor->FindPin(id), nullptr) << id;
            EXPECT_FALSE(kept.Linked(id)) << id;
        }

        // The canvas holds the graph's nodes and links, no more and no fewer,
        // each link between its two pins.
        EXPECT_EQ(OnCanvasEverywhere(nodekit::FindNodes), nodes);
        EXPECT_EQ(OnCanvasEverywhere(nodekit::FindLinks), links);
        for (const Link& link : editor->links)
            EXPECT_TRUE(OnCanvas([&] { return nodekit::GetPinPivot(link.startPinId, nullptr) && nodekit::GetPinPivot(link.endPinId, nullptr); }))
                << link.id;
    }

    // A node whose title is on screen, well inside the window.
    const Node* NodeInView(const std::function<bool(const Node&)>& wanted)
    {
        // Gives the first match in graph order, or null. The pointer leads into editor->nodes, so
        // callers copy the id before an edit that may move or erase the node.
        for (const Node& node : editor->nodes)
        {
            const ImVec2 title = Title(node.id);
            if (title.x > 60 && title.y > 60 && title.x < 1300 && title.y < 800 && wanted(node))
                return &node;
        }
        return nullptr;
    }
    bool HasLinks(const Node& node)
    {
        // A link names pins rather than nodes, so each pin of the node, input or output, is
        // compared with both ends.
        for (const Link& link : editor->links)
            for (const std::vector<Pin>* pins : {&node.inputs, &node.outputs})
                for (const Pin& pin : *pins)
                    if (link.startPinId == pin.id || link.endPinId == pin.id)
                        return true;
        return false;
    }

    // Grow through a test and are never cleared; each test starts with its own empty sets.
    std::set<uint64_t> seenNodes, seenLinks, seenPins;
};

struct EditCase
{
    const char* name;
    std::function<void(InPlaceTest&)> act;
};

// GoogleTest finds this by the argument's namespace and prints the name in place of the object's
// raw bytes.
void PrintTo(const EditCase& edit, std::ostream* out) { *out << edit.name; }

// Each act must change the saved bytes and be one step of history, because the test presses Ctrl+Z
// once and expects the starting bytes. Pasting two nodes and their link, for instance, has to come
// back in a single undo.
const EditCase kEdits[] = {
    {"add from the palette",
     [](InPlaceTest& t) {
         t.ui.MouseMove(t.ToScreen(ImVec2(260, 380)));
         t.Frame();
         t.ui.Tap(ImGuiKey_Tab, t.body);
         t.ui.Type("blend 1d");
         t.Frames(2);
         const size_t before = editor->nodes.size();
         t.ui.Tap(ImGuiKey_Enter, t.body);
         ASSERT_EQ(editor->nodes.size(), before + 1);
     }},
    {"delete a linked node",
     [](InPlaceTest& t) {
         const Node* node = t.NodeInView([&](const Node& n) { return t.HasLinks(n); });
         ASSERT_NE(node, nullptr);
         const uint64_t id = node->id;
         t.Select(id);
         t.ui.Tap(ImGuiKey_Delete, t.body);
         ASSERT_EQ(editor->FindNode(id), nullptr);
     }},
    {"move a node",
     [](InPlaceTest& t) {
         const Node* node = t.NodeInView([&](const Node& n) { return t.HasLinks(n); });
         ASSERT_NE(node, nullptr);
         const uint64_t id = node->id;
         const ImVec2 before = t.NodePosition(id);
         t.ui.Drag(t.Title(id), t.Title(id) + ImVec2(90, 60), t.body);
         ASSERT_NE(t.NodePosition(id).x, before.x);
     }},
    {"relink a linked input",
     [](InPlaceTest& t) {
         // An input fed by one output takes a link from another of its kind.
         for (const Link& link : editor->links)
         {
             const Pin* input = editor->FindPin(link.endPinId);
             const Node* fed = editor->FindNode(input->nodeId);
             if (!t.NodeInView([&](const Node& n) { return &n == fed; }))
                 continue;
             // The new source must be of the input's kind, must differ from the present source or
             // nothing would change, and must not be the fed node itself.
             const Node* feeder = t.NodeInView([&](const Node& n) {
                 return !n.outputs.empty() && n.outputs[0].kind == input->kind && n.outputs[0].id != link.startPinId &&
                        n.id != fed->id;
             });
             if (!feeder)
                 continue;
             // Copied because the drag changes editor->links and may leave link and input
             // dangling. For the same reason the act returns after the first relink instead of
             // going on with the loop.
             const uint64_t from = feeder->outputs[0].id, to = input->id, old = link.id;
             t.DragLink(t.PinPoint(from), t.PinPoint(to));
             ASSERT_EQ(std::get<PinSource>(editor->FindPin(to)->value).pinId, from);
             // The old link has to be gone, not merely joined by a second one into the same input.
             ASSERT_EQ(editor->links.end(), std::find_if(editor->links.begin(), editor->links.end(),
                                                         [&](const Link& l) { return l.id == old; }));
             return;
         }
         FAIL() << "no input on screen to relink";
     }},
    {"paste two linked nodes",
     [](InPlaceTest& t) {
         // A node and one it links to, as the selection.
         const Link& link = editor->links.front();
         // Needs a graph with at least one link, since front() on an empty vector is undefined.
         // With both ends selected, the paste adds two nodes and just the link between them, even
         // if the originals have links to other nodes.
         editor->SelectAfterDraw({editor->FindPin(link.startPinId)->nodeId, editor->FindPin(link.endPinId)->nodeId}, {});
         t.Frame();
         t.Chord(ImGuiKey_C);
         t.ui.MouseMove(t.ToScreen(ImVec2(260, 380)));
         t.Frame();
         const size_t before = editor->nodes.size(), links = editor->links.size();
         t.Chord(ImGuiKey_V);
         ASSERT_EQ(editor->nodes.size(), before + 2);
         ASSERT_EQ(editor->links.size(), links + 1);
     }},
};

// Takes the parameter interface alone because EditTest already brings in GoogleTest's Test base;
// TestWithParam would add a second one.
class InPlaceEditTest : public InPlaceTest, public ::testing::WithParamInterface<EditCase>
{
};

TEST_P(InPlaceEditTest, TheLookupAndTheCanvasAreAsRebuiltAfterTheEditItsUndoAndItsRedo)
{
    const std::string before = Bytes();
    // A failed ASSERT inside the act leaves only the act, so the checks below still run and may
    // report further failures from the same cause.
    GetParam().act(*this);
    Frames(2);
    ExpectAsRebuilt("after the edit");
    const std::string after = Bytes();
    // An edit that changed nothing would let the undo and redo comparisons pass without proving
    // anything, so the test stops here.
    ASSERT_NE(after, before);

    Chord(ImGuiKey_Z);
    Frames(2);
    ExpectAsRebuilt("after undo");
    EXPECT_EQ(Bytes(), before);

    Chord(ImGuiKey_Y);
    Frames(2);
    ExpectAsRebuilt("after redo");
    EXPECT_EQ(Bytes(), after);
}

// Makes one test of each row, so a new edit needs only a new entry in kEdits.
INSTANTIATE_TEST_SUITE_P(Edits, InPlaceEditTest, ::testing::ValuesIn(kEdits), CaseName());

} // namespace
