// Undo and redo after a long seeded run of random edits of every kind, the
// ones that replace the whole graph included: each undo gives exactly the
// graph before its step, each redo the graph after it.
#include <algorithm>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "clipboard.h"
#include "edit_commands.h"
#include "edit_fixture.h"
#include "edits.h"
#include "fragment.h"

namespace fs = std::filesystem;

namespace {

// Everything that makes two graphs the same: the bytes a save writes, and the
// ids, pin values, links and counter that the bytes leave out.
std::string Exact(Editor& graph)
{
    // The result is one string, so two graphs are equal only when their nodes, pins and links also
    // come in the same order.
    std::string text = BlendGraphText(graph) + "|" + std::to_string(graph.lastId);
    for (const Node& node : graph.nodes)
    {
        text += "|" + std::to_string(node.id);
        // A pin fed by output "out" of node 2 through pin 4 adds ",7:4/2/out" if its own id is 7;
        // one with targets 9 and 12 adds ",7:9/12/". A pin holding a plain literal adds just its
        // id here.
        for (const std::vector<Pin>* pins : {&node.inputs, &node.outputs})
            for (const Pin& pin : *pins)
            {
                text += "," + std::to_string(pin.id) + ":";
                if (const PinSource* source = std::get_if<PinSource>(&pin.value))
                    text += std::to_string(source->pinId) + "/" + std::to_string(source->nodeId) + "/" + source->output;
                else if (const auto* targets = std::get_if<std::vector<uint64_t>>(&pin.value))
                    for (uint64_t target : *targets)
                        text += std::to_string(target) + "/";
            }
    }
    for (const Link& link : graph.links)
        text += "|" + std::to_string(link.id) + ":" + std::to_string(link.startPinId) + ">" + std::to_string(link.endPinId) +
                ":" + std::to_string(link.color.x) + std::to_string(link.color.y) + std::to_string(link.color.z);
    return text;
}

// The random edits. Helpers that change the editor directly close the whole change with one
// EndStep, while PasteSome and Open leave that to the code they call; the test's loop accepts at
// most one new step from either sort.
class RandomEditTest : public EditTest
{
public:
    // The seed is fixed and every choice comes from this one generator, so an added or removed
    // draw changes all the edits after it.
    std::mt19937 random{20240611};

    // `count` must not be zero, as the remainder would be undefined; callers picking from a list
    // that can be empty check it first.
    size_t Pick(size_t count) { return static_cast<size_t>(random() % count); }
    bool OneIn(unsigned n) { return random() % n == 0; }
    ImVec2 SomePoint() { return ImVec2(float(Pick(2000)) - 500.0f, float(Pick(1400)) - 300.0f); }

    // Selects about one node and link in `n` on the canvas.
    void SelectSome(unsigned n)
    {
        // The old selection is dropped first, so that only this round's draws count. Nothing at
        // all may end up selected, and the edit that follows then has nothing to work on.
        OnCanvas([&] {
            nodekit::ClearSelection();
            for (const Node& node : editor->nodes)
                if (OneIn(n))
                    nodekit::SelectNode(node.id, true);
            for (const Link& link : editor->links)
                if (OneIn(n))
                    nodekit::SelectLink(link.id, true);
            return 0;
        });
    }

    // With `literal` true these are the pins whose kind is not a connection, with false the ones
    // that can be linked. The pointers lead into the editor's own nodes, so each edit collects
    // them anew instead of keeping them.
    std::vector<Pin*> Pins(bool literal, PinDirection direction)
    {
        std::vector<Pin*> pins;
        for (Node& node : editor->nodes)
            for (std::vector<Pin>* list : {&node.inputs, &node.outputs})
                for (Pin& pin : *list)
                    if (pin.direction == direction && IsConnectionKind(pin.kind) != literal)
                        pins.push_back(&pin);
        return pins;
    }

    void Create()
    {
        const NodeType& type = *GetNodeTypes()[Pick(GetNodeTypes().size())];
        Node* node = editor->AddNode(type);
        ASSERT_NE(node, nullptr);
        OnCanvas([&] {
            nodekit::SetNodePosition(node->id, SomePoint());
            return 0;
        });
        // As from the popup: linked to some output that fits.
        const std::vector<Pin*> outputs = Pins(false, PinDirection::Output);
        // Each input draws its own candidate output, and the first pair that CanLink accepts ends
        // the search. The new node is already in the graph, so its own outputs are among the
        // candidates.
        if (!outputs.empty() && OneIn(2))
            for (Pin& input : node->inputs)
                if (Pin* from = outputs[Pick(outputs.size())]; editor->CanLink(from, &input))
                {
                    editor->CreateLink(*from, input);
                    break;
                }
        // Ended only here, so that the node, its position and its link are undone together.
        editor->EndStep(StepKind::Create, type.name);
    }

    void LinkSome()
    {
        const std::vector<Pin*> outputs = Pins(false, PinDirection::Output);
        if (outputs.empty())
            return;
        Pin* output = outputs[Pick(outputs.size())];
        std::vector<Pin*> inputs = Pins(false, PinDirection::Input);
        inputs.erase(std::remove_if(inputs.begin(), inputs.end(), [&](Pin* input) { return !editor->CanLink(output, input); }),
                     inputs.end());
        // The emptiness test comes first because Pick cannot take zero. A step is ended only if a
        // link was really made.
        if (!inputs.empty() && editor->CreateLink(*output, *inputs[Pick(inputs.size())]))
            editor->EndStep(StepKind::Link);
    }

    void MoveSome()
    {
        if (editor->nodes.empty())
            return;
        OnCanvas([&] {
            // One to three moves of -200 to 199 on each axis. The same node can be drawn twice,
            // and its moves then add up.
            for (size_t i = 0, count = 1 + Pick(3); i < count; ++i)
            {
                const uint64_t id = editor->nodes[Pick(editor->nodes.size())].id;
                const ImVec2 at = nodekit::GetNodePosition(id);
                nodekit::SetNodePosition(id, ImVec2(at.x + float(Pick(400)) - 200, at.y + float(Pick(400)) - 200));
            }
            return 0;
        });
        editor->EndStep(StepKind::Move);
    }

    void EditField()
    {
        const std::vector<Pin*> fields = Pins(true, PinDirection::Input);
        if (fields.empty())
            return;
        Pin& pin = *fields[Pick(fields.size())];
        switch (pin.kind)
        {
        case PinKind::Int: pin.value = int32_t(Pick(200)) - 50; break;
        case PinKind::String: pin.value = "bone_" + std::to_string(Pick(30)); break;
        // Sixteenths from -100 to 149.9375, which a float holds exactly.
        case PinKind::Float: pin.value = float(Pick(4000)) / 16.0f - 100.0f; break;
        // The remaining literal kinds are taken to hold a bool; std::get throws if one does not.
        default: pin.value = !std::get<bool>(pin.value); break;
        }
        editor->EndStep(StepKind::Edit, pin.label);
    }

    void PasteSome()
    {
        std::vector<uint64_t> ids;
        for (const Node& node : editor->nodes)
            if (OneIn(3))
                ids.push_back(node.id);
        // `ids` may be empty, which pastes the text of a copy of no nodes.
        const std::string text = OneIn(5) ? R"({"nodes":[{"id":1,"pos":[0,0],"type":"Anim"}]})"
                                          : FragmentText(CopyNodes(*editor, ids));
        PasteText(*editor, text, SomePoint());
    }

    void Open()
    {
        const char* const others[] = {kOneBasePose, kTwoLinked, R"({"nodes":[{"id":1,"type":"actor"}]})", "{\"nodes\":["};
        // The last text is cut off and does not parse, so failed opens are part of the run too.
        // Checking `opened` for emptiness before Pick keeps the first opens valid.
        const std::string bytes = OneIn(2) && !opened.empty() ? opened[Pick(opened.size())] : others[Pick(4)];
        pendingOpenPath = Write(("open" + std::to_string(Pick(3)) + ".bt").c_str(), bytes);
        // The path is only left pending above; the frame is what takes it up.
        Frame();
    }

    std::vector<std::string> opened; // graphs seen on the way, to open again
};

// The graph exactly, with the document around it.
struct State
{
    std::string graph;
    fs::path path;
    std::string status;
    // Path and status count as well, so undoing an edit that replaced the document must bring
    // those back with the graph.
    bool operator==(const State& other) const
    {
        return graph == other.graph && path == other.path && status == other.status;
    }
};

// GoogleTest finds this by argument-dependent lookup to print a State in a failure, so it has to
// stay in State's namespace.
void PrintTo(const State& state, std::ostream* out)
{
    *out << state.path << " [" << state.status << "] " << state.graph;
}

// `done` and `undone` mirror the editor's own undo and redo stacks with full snapshots, and the
// two are compared after each edit. `done` holds one entry more than there are steps to undo, as
// its last entry is the present graph.
TEST_F(RandomEditTest, UndoingEveryStepGivesTheFirstGraphAndRedoingGivesTheLast)
{
    auto now = [&] { return State{Exact(*editor), currentPath, statusText}; };
    std::vector<State> done{now()}; // the graph before each step that can be undone, and the graph now
    std::vector<State> undone;

    for (int i = 0; i < 400; ++i)
    {
        SCOPED_TRACE(i);
        const size_t before = Steps().UndoCount();
        ASSERT_EQ(before + 1, done.size());
        const State was = now();
        // Above 40 nodes only deleting, cutting and undoing or redoing can be drawn, which keeps
        // the graph from growing without end.
        const size_t edit = Pick(editor->nodes.size() > 40 ? 4 : 13);
        SCOPED_TRACE(edit);
        switch (edit)
        {
        case 0: SelectSome(3); DeleteSelection(*editor, StepKind::Delete); break;
        case 1: SelectSome(4); CutSelection(*editor); break;
        case 2:
        case 3:
            // With `done` at A, B, C an undo moves C to `undone`, and the editor must now equal B.
            // Redo gets its turn only when nothing is left to undo.
            if (Steps().CanUndo())
            {
                UndoCommand();
                undone.push_back(done.back());
                done.pop_back();
                ASSERT_EQ(now(), done.back()) << "undo of " << Steps().RedoName();
            }
            else if (Steps().CanRedo())
            {
                RedoCommand();
                done.push_back(undone.back());
                undone.pop_back();
                ASSERT_EQ(now(), done.back()) << "redo of " << Steps().UndoName();
            }
            continue;
        case 4: Create(); break;
        case 5: LinkSome(); break;
        case 6: MoveSome(); break;
        case 7: EditField(); break;
        case 8: PasteSome(); break;
        case 9: SelectSome(4); DuplicateSelection(*editor); break;
        case 10:
            if (OneIn(4))
                ClickMenu("File", "New");
            else
                Open();
            break;
        default: Create(); break;
        }
        if (OneIn(3))
            Frame();
        // An edit that found nothing to do is fine, but then graph, path and status must all be
        // untouched.
        if (Steps().UndoCount() == before)
        {
            EXPECT_EQ(now(), was) << "changed without a step";
            continue;
        }
        // Counted after the optional frame, so a step recorded by merely drawing would show up
        // here.
        ASSERT_EQ(Steps().UndoCount(), before + 1);
        EXPECT_FALSE(Steps().CanRedo());
        EXPECT_FALSE(Steps().UndoName().empty());
        // A new step discards what could be redone, so the mirror drops it too.
        undone.clear();
        done.push_back(now());
        if (OneIn(3))
            opened.push_back(BlendGraphText(*editor));
    }

    const State last = now();
    while (Steps().CanUndo())
    {
        UndoCommand();
        // The snapshot of the undone step goes first, leaving the expected graph at the back. The
        // starting graph is never popped, hence the size of one afterwards.
        done.pop_back();
        ASSERT_EQ(now(), done.back());
        if (OneIn(4))
            Frame();
    }
    EXPECT_EQ(done.size(), 1u);
    while (Steps().CanRedo())
    {
        RedoCommand();
        if (OneIn(4))
            Frame();
    }
    // The snapshots in between were popped on the way down, so only the end of the redo run is
    // compared.
    EXPECT_EQ(now(), last);
}

} // namespace
