// Settling a merge in the editor: a file that --merge left with conflicts
// opens with the Conflicts list; a click on a row frames its node, "Use
// Ours" and "Use Theirs" choose (each a step Undo takes back), and a save
// with none left writes the plain graph that git takes as resolved.
#define IMGUI_DEFINE_MATH_OPERATORS
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "file_bytes.h"
#include "frames.h"
#include "history.h"
#include "temp_folder.h"
#include "tree_edits.h"
#include "tree_versions_base.h"
#include "vcs_commands.h"

using namespace tree_edits;

namespace {

// Ours moves node 1, deletes node 3 and sets node 4 to 2; theirs moves the
// actor, sets node 3 to 1 and node 4 to 3. Two conflicts, in this order.
const std::vector<TreeEdit> kOursClean = {Move(1, ImVec2(30, 250))};
const std::vector<TreeEdit> kTheirsClean = {Move(6, ImVec2(1100, 300))};
const char* const kDeleted = "fixed_val at (-200, 400): deleted in ours, changed in theirs";
const char* const kValue = "fixed_val at (-200, 700): val is 2 in ours, 3 in theirs";

class ConflictsListTest : public AppFrameTest
{
public:
    TempFolder folder{"pelmora-conflicts"};
    std::string merged = (folder / "walk.bt").string();

    // Merges the two sides into walk.bt as git's driver does, and opens it.
    void MergeAndOpen()
    {
        std::vector<TreeEdit> ours = kOursClean, theirs = kTheirsClean;
        ours.insert(ours.end(), {Delete(3), Set(4, "val", 2.0f)});
        theirs.insert(theirs.end(), {Set(3, "val", 1.0f), Set(4, "val", 3.0f)});
        MergeAndOpen(kLookalikes, ours, theirs);
    }
    void MergeAndOpen(const std::string& base, const std::vector<TreeEdit>& ours, const std::vector<TreeEdit>& theirs)
    {
        WriteFileBytes(folder / "base.bt", base);
        WriteFileBytes(folder / "theirs.bt", EditedVersion(base, theirs));
        WriteFileBytes(merged, EditedVersion(base, ours));
        std::ostringstream out, err;
        ASSERT_EQ(MergeFiles((folder / "base.bt").string(), merged, (folder / "theirs.bt").string(), "", out, err), 1)
            << out.str() << err.str();
        Open();
    }
    void Open()
    {
        pendingOpenPath = merged;
        Frames(3);
    }

    // Where the `occurrence`-th drawing of `text` (its glyphs, blanks left
    // out) starts on screen, a little inside its first glyph.
    ImVec2 TextPoint(const char* text, int occurrence = 0)
    {
        Frame();
        std::string glyphs(text);
        glyphs.erase(std::remove(glyphs.begin(), glyphs.end(), ' '), glyphs.end());
        const std::vector<DrawnGlyph> drawn = DrawnGlyphs();
        std::string drawnText;
        for (const DrawnGlyph& glyph : drawn)
            drawnText += glyph.character;
        size_t at = drawnText.find(glyphs);
        for (int k = 0; k < occurrence && at != std::string::npos; ++k)
            at = drawnText.find(glyphs, at + 1);
        EXPECT_NE(at, std::string::npos) << text << " is not drawn: " << drawnText;
        return at == std::string::npos ? ImVec2(-1, -1) : ImVec2(drawn[at].position.x + 2, drawn[at].position.y + 3);
    }
    void ClickText(const char* text, int occurrence = 0)
    {
        ui.Click(TextPoint(text, occurrence), body);
        Frames(2);
    }
    void Chord(ImGuiKey letter, bool shift = false)
    {
        ui.KeyDown(ImGuiKey_LeftCtrl);
        if (shift)
            ui.KeyDown(ImGuiKey_LeftShift);
        Frame();
        ui.KeyDown(letter);
        Frame();
        ui.KeyUp(letter);
        ui.KeyUp(ImGuiKey_LeftCtrl);
        if (shift)
            ui.KeyUp(ImGuiKey_LeftShift);
        Frames(2);
    }
    bool Listed(const char* text) { return Find(LoggedFrame(), text) != std::string::npos; }
    float ValueOf(const char* placeText)
    {
        for (Node& node : editor->nodes)
            if (NodeText(node) == placeText)
                return std::get<float>(node.inputs[0].value);
        ADD_FAILURE() << "no " << placeText;
        return 0;
    }
    std::string NodeText(Node& node)
    {
        const ImVec2 at = NodePosition(node.id);
        return std::string(node.type->id) + " at (" + std::to_string(int(at.x)) + ", " + std::to_string(int(at.y)) + ")";
    }
};

TEST_F(ConflictsListTest, EachSideIsChosenInTheListUndoneAndSavedAsTheResolvedGraph)
{
    MergeAndOpen();
    ASSERT_EQ(editor->nodes.size(), 5u) << "ours deleted node 3";
    EXPECT_TRUE(Listed("2 merge conflicts"));
    EXPECT_TRUE(Listed(kDeleted));
    EXPECT_TRUE(Listed(kValue));

    // The row selects its node and brings it into view.
    const uint64_t valueNode = editor->nodes[2].id;
    ClickText(kValue);
    Frames(20);
    EXPECT_TRUE(OnCanvas([&] { return nodekit::IsNodeSelected(valueNode); }));
    EXPECT_EQ(OnCanvas([] { return nodekit::GetSelectedObjectCount(); }), 1);

    ClickText("Use Theirs", 1);
    EXPECT_EQ(ValueOf("fixed_val at (-200, 700)"), 3.0f);
    EXPECT_TRUE(Listed("1 merge conflict"));
    EXPECT_FALSE(Listed(kValue));
    EXPECT_EQ(editor->history->UndoName(), "Use Theirs");

    // Undo brings back ours' value and the conflict, and leaves where the
    // document was saved since; redo the choice.
    currentPath = folder / "elsewhere.bt";
    Chord(ImGuiKey_Z);
    EXPECT_EQ(ValueOf("fixed_val at (-200, 700)"), 2.0f);
    EXPECT_TRUE(Listed(kValue));
    EXPECT_EQ(currentPath, folder / "elsewhere.bt");
    currentPath = merged;
    Chord(ImGuiKey_Z, true);
    EXPECT_EQ(ValueOf("fixed_val at (-200, 700)"), 3.0f);
    EXPECT_FALSE(Listed(kValue));

    // Theirs' side of the deletion: the node as theirs has it, with its link.
    ClickText("Use Theirs");
    EXPECT_FALSE(Listed("merge conflict"));
    ASSERT_EQ(editor->nodes.size(), 6u);
    EXPECT_EQ(ValueOf("fixed_val at (-200, 400)"), 1.0f);

    Chord(ImGuiKey_S);
    std::vector<TreeEdit> resolved = kOursClean;
    resolved.insert(resolved.end(), kTheirsClean.begin(), kTheirsClean.end());
    resolved.insert(resolved.end(), {Set(4, "val", 3.0f), Delete(3),
                                     Add("fixed_val", ImVec2(-200, 400), [](Editor& e, Node& node) {
                                         node.inputs[0].value = 1.0f;
                                         e.CreateLink(node.outputs[0], InputOf(e, 5, "val"));
                                     })});
    EXPECT_EQ(FileBytes(merged), EditedVersion(kLookalikes, resolved));
    EXPECT_EQ(MergeToolOutcome(merged), 0) << "git takes it as resolved";
}

TEST_F(ConflictsListTest, ASaveKeepsTheConflictsLeftForTheNextOpening)
{
    MergeAndOpen();
    ClickText("Use Ours"); // the node stays deleted
    EXPECT_EQ(editor->nodes.size(), 5u);
    Chord(ImGuiKey_S);
    EXPECT_EQ(MergeToolOutcome(merged), 1) << "one conflict is left";

    editor->ResetGraph();
    Open();
    EXPECT_TRUE(Listed("1 merge conflict"));
    EXPECT_FALSE(Listed(kDeleted));
    ClickText("Use Ours");
    EXPECT_EQ(ValueOf("fixed_val at (-200, 700)"), 2.0f);
    Chord(ImGuiKey_S);
    EXPECT_EQ(MergeToolOutcome(merged), 0);
    std::vector<TreeEdit> resolved = kOursClean;
    resolved.insert(resolved.end(), kTheirsClean.begin(), kTheirsClean.end());
    resolved.insert(resolved.end(), {Set(4, "val", 2.0f), Delete(3)});
    EXPECT_EQ(FileBytes(merged), EditedVersion(kLookalikes, resolved));
}

// Frames: a frame both moved, one ours deleted and theirs recoloured, one
// theirs deleted and ours resized.
TEST_F(ConflictsListTest, FrameConflictsAreShownSettledUndoneAndSavedAsTheResolvedGraph)
{
    const ImU32 red = IM_COL32(190, 70, 70, 255);
    const std::string base = EditedVersion(kLookalikes, {AddFrame("Legs", ImVec2(20000, 15000), ImVec2(600, 300)),
                                                         AddFrame("Arms", ImVec2(0, 0), ImVec2(500, 200)),
                                                         AddFrame("Head", ImVec2(0, -400), ImVec2(400, 200))});
    auto moveLegs = [](ImVec2 to) { return EditFrame("Legs", [=](GraphFrame& f) { f.position = to; }); };
    const TreeEdit widenHead = EditFrame("Head", [](GraphFrame& f) { f.size.x = 450; });
    MergeAndOpen(base, {moveLegs(ImVec2(20010, 15000)), DeleteFrame("Arms"), widenHead},
                 {moveLegs(ImVec2(19990, 15040)), EditFrame("Arms", [=](GraphFrame& f) { f.color = red; }),
                  DeleteFrame("Head")});
    const char* const arms = "frame \"Arms\": deleted in ours, changed in theirs";
    const char* const legs = "frame \"Legs\": moved to (20010, 15000) in ours, (19990, 15040) in theirs";
    const char* const head = "frame \"Head\": deleted in theirs, changed in ours";
    ASSERT_EQ(editor->frames.size(), 2u) << "ours deleted Arms";
    EXPECT_TRUE(Listed("3 merge conflicts"));
    EXPECT_TRUE(Listed(arms));
    EXPECT_TRUE(Listed(legs));
    EXPECT_TRUE(Listed(head));

    // The row selects the frame and brings it into view, far as it is.
    GraphFrame& legsFrame = FrameTitled(*editor, "Legs");
    const uint64_t legsId = legsFrame.id;
    const ImVec2 centre = legsFrame.position + legsFrame.size * 0.5f, middle = ui.Io().DisplaySize * 0.5f;
    ASSERT_GT(std::abs(ToScreen(centre).x - middle.x), 400) << "in view already";
    ClickText(legs);
    Frames(20);
    EXPECT_EQ(editor->SelectedFrames(), std::vector<uint64_t>{legsId});
    EXPECT_EQ(OnCanvas([] { return nodekit::GetSelectedObjectCount(); }), 0) << "no node besides";
    EXPECT_NEAR(ToScreen(centre).x, middle.x, 40);

    // Theirs' place, undone and done again.
    ClickText("Use Theirs", 1);
    EXPECT_EQ(FrameTitled(*editor, "Legs").position, ImVec2(19990, 15040));
    EXPECT_EQ(editor->history->UndoName(), "Use Theirs");
    EXPECT_TRUE(Listed("2 merge conflicts"));
    EXPECT_FALSE(Listed(legs));
    Chord(ImGuiKey_Z);
    EXPECT_EQ(FrameTitled(*editor, "Legs").position, ImVec2(20010, 15000));
    EXPECT_TRUE(Listed(legs));
    Chord(ImGuiKey_Z, true);
    EXPECT_EQ(FrameTitled(*editor, "Legs").position, ImVec2(19990, 15040));

    // Theirs' side of a frame ours deleted: brought back as theirs has it; undone.
    ClickText("Use Theirs");
    ASSERT_EQ(editor->frames.size(), 3u);
    EXPECT_TRUE(SameFrame(editor->frames.back(), [&] {
        GraphFrame frame;
        frame.title = "Arms";
        frame.size = ImVec2(500, 200);
        frame.color = red;
        return frame;
    }())) << FrameLine(editor->frames.back());
    EXPECT_FALSE(Listed(arms));
    Chord(ImGuiKey_Z);
    EXPECT_EQ(editor->frames.size(), 2u);
    EXPECT_TRUE(Listed(arms));
    Chord(ImGuiKey_Z, true);
    EXPECT_EQ(editor->frames.size(), 3u);

    // Theirs' side of a frame theirs deleted: gone; undone, and ours' kept instead.
    ClickText("Use Theirs");
    EXPECT_EQ(editor->frames.size(), 2u);
    EXPECT_FALSE(Listed("merge conflict"));
    Chord(ImGuiKey_Z);
    EXPECT_TRUE(Listed(head));
    ClickText("Use Ours");
    EXPECT_EQ(FrameTitled(*editor, "Head").size, ImVec2(450, 200));
    EXPECT_FALSE(Listed("merge conflict"));

    Chord(ImGuiKey_S);
    EXPECT_EQ(FileBytes(merged), EditedVersion(base, {moveLegs(ImVec2(19990, 15040)), widenHead, DeleteFrame("Arms"),
                                                      AddFrame("Arms", ImVec2(0, 0), ImVec2(500, 200), red)}));
    EXPECT_EQ(MergeToolOutcome(merged), 0) << "git takes it as resolved";
}

} // namespace
