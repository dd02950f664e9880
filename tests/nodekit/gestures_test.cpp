// The create gesture frame by frame, and the delete gesture.
#include <algorithm>

#include "canvas_fixture.h"

namespace {

// Drives the kit's create and delete gestures with simulated mouse and keyboard input and checks
// what they report. CreateTest hangs Record on the fixture's gestures hook, so a frame appends one
// CreateFrame to the log, and the tests read its last entry or scan all of it. DeleteTest uses the
// same hook to answer deletions, erasing accepted items from the fixture's nodes and links so that
// they are not submitted again. Both run two frames in SetUp, because the tests aim at pins and
// titles that need a finished layout.
struct CreateFrame
{
    bool begin = false;
    bool link = false;
    bool node = false;
    bool accepted = false;
    nodekit::PinId a = 0, b = 0, p = 0;
    ImVec2 cursor, mouse;
};

// Two nodes with no link between them. Node n has id 10n, input pin 10n+1 and output pin 10n+2, so
// pin 12 is node 1's output and pin 21 is node 2's input.
class CreateTest : public CanvasTest
{
protected:
    void SetUp() override
    {
        AddNode(1, ImVec2(100, 100));
        AddNode(2, ImVec2(500, 100));
        gestures = [this] { Record(); };
        Frames(2);
    }

    // Logs an entry even when no gesture runs, with begin left false, so log.back() is the latest
    // frame and a missing gesture can be tested. The link and node branches share cursor, mouse
    // and accepted, so those fields belong to whichever query answered.
    void Record()
    {
        CreateFrame f;
        if (nodekit::BeginCreate(ImVec4(1, 1, 1, 1), 2.0f))
        {
            f.begin = true;
            nodekit::PinId a = 0, b = 0;
            if (nodekit::QueryNewLink(&a, &b))
            {
                f.link = true;
                f.a = a;
                f.b = b;
                f.cursor = ImGui::GetCursorScreenPos();
                f.mouse = ImGui::GetMousePos();
                // Applies to link candidates only; a new node is accepted whatever this flag says.
                // Rejecting leaves f.accepted false.
                if (rejectLinks)
                    nodekit::RejectNewItem(ImVec4(1, 0, 0, 1), 1.0f);
                else
                    f.accepted = nodekit::AcceptNewItem(ImVec4(0.5f, 1, 0.5f, 1), 4.0f);
            }
            nodekit::PinId p = 0;
            if (nodekit::QueryNewNode(&p))
            {
                f.node = true;
                f.p = p;
                f.cursor = ImGui::GetCursorScreenPos();
                f.mouse = ImGui::GetMousePos();
                f.accepted = nodekit::AcceptNewItem();
            }
        }
        // Outside the if on purpose: it runs in idle frames too, whatever BeginCreate returned.
        nodekit::EndCreate();
        log.push_back(f);
    }

    // One frame with the mouse at `at`; returns what the gesture said in it.
    CreateFrame Step(ImVec2 at)
    {
        ui.MouseMove(at);
        Frames(1);
        return log.back();
    }
    CreateFrame Press()
    {
        ui.MouseDown();
        Frames(1);
        return log.back();
    }
    CreateFrame Release()
    {
        ui.MouseUp();
        Frames(1);
        return log.back();
    }

    std::vector<CreateFrame> log;
    bool rejectLinks = false;
};

} // namespace

TEST_F(CreateTest, DragFromAnOutputFrameByFrame)
{
    // Hover first, so that the pin is already under the mouse when the button goes down a frame
    // later.
    Step(PinGrip(12, true));
    CreateFrame f = Press();
    EXPECT_TRUE(f.begin);
    EXPECT_FALSE(f.link); // still over its own pin
    EXPECT_FALSE(f.node);

    f = Step(ImVec2(350, 400)); // empty canvas
    EXPECT_TRUE(f.begin);
    EXPECT_TRUE(f.node);
    EXPECT_FALSE(f.link);
    EXPECT_EQ(f.p, 12u);
    // AcceptNewItem was called in this frame, but it returns true only when the button is
    // released.
    EXPECT_FALSE(f.accepted);
    EXPECT_EQ(f.cursor, f.mouse); // the cursor was moved to the mouse, in canvas units

    f = Step(Title(nodes[1])); // over the other node, not on a pin
    EXPECT_TRUE(f.begin);
    // Over a node's body neither query answers: there is no pin to link to and no empty canvas for
    // a new node.
    EXPECT_FALSE(f.node);
    EXPECT_FALSE(f.link);

    f = Step(PinGrip(21, false));
    EXPECT_TRUE(f.link);
    EXPECT_FALSE(f.node);
    EXPECT_EQ(f.a, 12u);
    EXPECT_EQ(f.b, 21u);
    EXPECT_FALSE(f.accepted);

    // The mouse has not moved, so the candidate that was refused a frame ago is the one accepted
    // now.
    f = Release();
    EXPECT_TRUE(f.link);
    EXPECT_TRUE(f.accepted);
    // One more frame on the same pin shows the gesture is over. The count covers the whole log, so
    // a caller that adds a link on each accept adds exactly one.
    f = Step(PinGrip(21, false));
    EXPECT_FALSE(f.begin);
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const CreateFrame& c) { return c.accepted; }), 1);
}

TEST_F(CreateTest, DragFromAnInputNamesTheInputFirst)
{
    ui.Drag(PinGrip(21, false), PinGrip(12, true), Body());
    // Drag's last frame is that of the release, so the last entry is the drop. The first pin is
    // the one the drag began on, whichever its direction, so a caller that needs output before
    // input has to order the two itself.
    const CreateFrame& drop = log.back();
    EXPECT_TRUE(drop.accepted);
    EXPECT_EQ(drop.a, 21u);
    EXPECT_EQ(drop.b, 12u);
}

TEST_F(CreateTest, DropOnEmptyCanvasAcceptsANewNode)
{
    ui.Drag(PinGrip(22, true), ImVec2(900, 600), Body());
    const CreateFrame& drop = log.back();
    EXPECT_TRUE(drop.node);
    EXPECT_TRUE(drop.accepted);
    EXPECT_EQ(drop.p, 22u);
    EXPECT_EQ(drop.mouse, ImVec2(900, 600)); // zoom 1, canvas origin at the top-left
}

TEST_F(CreateTest, DropOutsideTheEditorMakesNothing)
{
    // The editor leaves the top 40 pixels of the window free.
    auto body = [this] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ui.Io().DisplaySize);
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
        ImGui::Begin("Main", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
        // Begin has already read the padding, so it can be popped here and the editor's contents
        // keep the normal style.
        ImGui::PopStyleVar();
        ImGui::Dummy(ImVec2(10, 40));
        nodekit::SetCurrentEditor(context);
        nodekit::Begin("Editor");
        for (TestNode& node : nodes)
            DrawNode(node);
        Record();
        nodekit::End();
        nodekit::SetCurrentEditor(nullptr);
        ImGui::End();
    };
    ui.Frames(2, body);
    // PinGrip is evaluated after the two frames above, so it aims at the canvas in its lowered
    // place. The drop at y = 10 falls in the free strip: the gesture is still running, but it has
    // no candidate.
    ui.Drag(PinGrip(12, true), ImVec2(700, 10), body);
    EXPECT_TRUE(log.back().begin);
    EXPECT_FALSE(log.back().node);
    EXPECT_FALSE(log.back().accepted);
}

TEST_F(CreateTest, RejectedCandidateIsNeverAccepted)
{
    rejectLinks = true;
    ui.Drag(PinGrip(12, true), PinGrip(21, false), Body());
    EXPECT_TRUE(log.back().link);
    EXPECT_FALSE(log.back().accepted);
    // An accept in an earlier frame of the drag would not show in the last entry, hence the scan.
    EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const CreateFrame& c) { return c.accepted; }));
}

TEST_F(CreateTest, EscapeCancelsTheDrag)
{
    Step(PinGrip(12, true));
    Press();
    Step(ImVec2(350, 400));
    ui.KeyDown(ImGuiKey_Escape);
    EXPECT_FALSE(Step(ImVec2(360, 400)).begin);
    ui.KeyUp(ImGuiKey_Escape);
    // The button is still held here: neither reaching a pin nor the release may revive the
    // cancelled drag.
    EXPECT_FALSE(Step(PinGrip(21, false)).begin);
    EXPECT_FALSE(Release().begin);
    EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const CreateFrame& c) { return c.accepted; }));
    // The release did not select or move anything either.
    EXPECT_EQ(NodePos(20), ImVec2(500, 100));
    EXPECT_FALSE(Selected(20));
}

// ---------------------------------------------------------------------------

namespace {

// Three nodes joined in pairs: link 100 runs from node 1 to 2, 101 from 2 to 3 and 102 from 1 to
// 3. Each node therefore has two links, and deleting one node leaves one link standing.
class DeleteTest : public CanvasTest
{
protected:
    void SetUp() override
    {
        AddNode(1, ImVec2(100, 100));
        AddNode(2, ImVec2(500, 100));
        AddNode(3, ImVec2(100, 400));
        AddLink(100, 12, 21);
        AddLink(101, 22, 31);
        AddLink(102, 12, 31);
        gestures = [this] { Handle(); };
        Frames(2);
    }

    void Handle()
    {
        if (nodekit::BeginDelete())
        {
            ++passes;
            nodekit::NodeId node = 0;
            // Nodes are drained before links, because accepting a node adds its links to those the
            // second loop receives.
            while (nodekit::QueryDeletedNode(&node))
            {
                proposedNodes.push_back(node);
                if (std::find(keepNodes.begin(), keepNodes.end(), node) != keepNodes.end())
                    nodekit::RejectDeletedItem();
                else if (nodekit::AcceptDeletedItem(true))
                    nodes.erase(std::remove_if(nodes.begin(), nodes.end(), [&](const TestNode& n) { return n.id == node; }), nodes.end());
            }
            nodekit::LinkId link = 0;
            nodekit::PinId from = 0, to = 0;
            while (nodekit::QueryDeletedLink(&link, &from, &to))
            {
                proposedLinks.push_back(link);
                // Looked up afresh for each proposal, since erasing from the vector invalidates
                // iterators.
                const auto it = std::find_if(links.begin(), links.end(), [&](const TestLink& l) { return l.id == link; });
                ASSERT_NE(it, links.end());
                EXPECT_EQ(from, it->from);
                EXPECT_EQ(to, it->to);
                if (nodekit::AcceptDeletedItem(true))
                    links.erase(it);
            }
        }
        nodekit::EndDelete();
    }

    void PressDelete()
    {
        // Rests the mouse on empty canvas, away from nodes and links.
        ui.MouseMove(ImVec2(1200, 800));
        ui.Tap(ImGuiKey_Delete, Body());
    }

    int passes = 0;
    std::vector<nodekit::NodeId> proposedNodes, keepNodes;
    std::vector<nodekit::LinkId> proposedLinks;
};

} // namespace

TEST_F(DeleteTest, AcceptedNodeBringsItsLinksIntoTheSamePass)
{
    ui.Click(Title(nodes[1]), Body()); // node 2: links 100 and 101
    PressDelete();
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(proposedNodes, std::vector<nodekit::NodeId>{20});
    // Sorted because the order in which links are proposed is not part of what is tested.
    std::sort(proposedLinks.begin(), proposedLinks.end());
    EXPECT_EQ(proposedLinks, (std::vector<nodekit::LinkId>{100, 101}));
    EXPECT_EQ(NodePos(20).x, FLT_MAX); // forgotten by the kit
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].id, 102u);
    EXPECT_EQ(With([] { return nodekit::GetSelectedObjectCount(); }), 0);
}

TEST_F(DeleteTest, SelectedLinkAlsoProposedOnceWithItsNode)
{
    ui.Click(Title(nodes[0]), Body());
    ui.KeyDown(ImGuiKey_LeftCtrl);
    Frames(1);
    ui.Click((PinScreen(12) + PinScreen(21)) * 0.5f, Body()); // link 100
    ui.KeyUp(ImGuiKey_LeftCtrl);
    Frames(1);
    PressDelete();
    std::sort(proposedLinks.begin(), proposedLinks.end());
    // Link 100 is both selected and attached to node 1, yet it appears once; 102 comes along with
    // the node alone.
    EXPECT_EQ(proposedLinks, (std::vector<nodekit::LinkId>{100, 102}));
    EXPECT_EQ(nodes.size(), 2u);
}

TEST_F(DeleteTest, RejectedItemsStaySelectedAndAlive)
{
    ui.Click(Title(nodes[0]), Body());
    keepNodes = {10};
    PressDelete();
    EXPECT_EQ(proposedNodes, std::vector<nodekit::NodeId>{10});
    // Refusing the node also keeps its links 100 and 102 from being proposed.
    EXPECT_TRUE(proposedLinks.empty());
    EXPECT_TRUE(Selected(10));
    EXPECT_EQ(NodePos(10), ImVec2(100, 100));
    EXPECT_EQ(links.size(), 3u);
}

TEST_F(DeleteTest, NoPassWithoutSelectionOrWhileTyping)
{
    PressDelete();
    EXPECT_EQ(passes, 0);

    ui.Click(Title(nodes[0]), Body());
    // textRect is in canvas units, so Screen converts it. The click puts the keyboard in the text
    // field, and Delete then belongs to the text.
    ui.Click(Screen(nodes[0].textRect.GetCenter()), Body());
    ui.Tap(ImGuiKey_Delete, Body());
    EXPECT_EQ(passes, 0);
    EXPECT_EQ(nodes.size(), 3u);
}
