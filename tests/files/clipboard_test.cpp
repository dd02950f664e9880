// Copy and paste through blend-tree text: what the clipboard holds, what
// paste refuses, and what it adds.
#include <climits>
#include <string>
#include <vector>

#include "clipboard.h"
#include "edits.h"
#include "fragment.h"
#include "graph_fixture.h"
#include "history.h"
#include "refused_files.h"

namespace {

// A "Fixed Value" feeding a "Blend Space 1D", each with a value of its own.
const char* const kTwoLinked =
    R"({"nodes":[{"id":1,"pos":[-30.0,10.0],"type":"fixed_val","values":{"val":2.5}},)"
    R"({"id":2,"inputs":{"1":[0,""],"2":[0,""],"val":[1,"output"]},"pos":[250.0,60.0],"type":"blend_1d"}],"version":1})";

class ClipboardTest : public GraphFixture
{
public:
    // The default graph, a "Fixed Value" feeding "Full Animation", which feeds "Actor".
    void BuildChain()
    {
        const size_t value = Add("fixed_val", ImVec2(-200, 400));
        editor.nodes[value].inputs[0].value = 0.5f;
        Connect(value, 0, "speedMod");
        Connect(0, 1, "input");
    }

    void SelectOnCanvas(const std::vector<uint64_t>& nodeIds)
    {
        nodekit::SetCurrentEditor(editor.context);
        nodekit::ClearSelection();
        for (uint64_t id : nodeIds)
            nodekit::SelectNode(id, true);
        nodekit::SetCurrentEditor(nullptr);
    }
};

TEST_F(ClipboardTest, CopyHoldsTheSelectionAsAFileWouldWithoutLinksFromOutside)
{
    BuildChain();
    SelectOnCanvas({editor.nodes[1].id, editor.nodes[0].id}); // the order of selecting does not matter
    ASSERT_TRUE(CopySelection(editor));
    EXPECT_STREQ(ImGui::GetClipboardText(),
                 R"({"nodes":[{"id":1,"inputs":{"speedMod":[0,""]},"pos":[16.0,256.0],"type":"anim","values":{"file":"","syncId":0}},)"
                 R"({"id":2,"inputs":{"input":[1,"output"]},"pos":[1056.0,256.0],"type":"actor"}],"version":1})");

    // Nothing selected: the clipboard stays as it was.
    SelectOnCanvas({});
    EXPECT_FALSE(CopySelection(editor));
    EXPECT_EQ(std::string(ImGui::GetClipboardText()).rfind(R"({"nodes":[{"id":1,"inputs":{"speedMod")", 0), 0u);
}

TEST_F(ClipboardTest, PasteRefusesWhatTheReaderRefuses)
{
    BuildChain();
    editor.history->Reset(editor);
    const std::string before = Save();
    const int32_t lastId = editor.lastId;
    auto unchanged = [&](const char* what) {
        EXPECT_EQ(Save(), before) << what;
        EXPECT_EQ(editor.lastId, lastId) << what;
        EXPECT_EQ(editor.links.size(), 2u) << what;
        EXPECT_FALSE(editor.history->CanUndo()) << what;
    };
    for (const FailedCase& c : RefusedFiles())
    {
        EXPECT_FALSE(PasteText(editor, c.file, ImVec2(10, 10))) << c.name;
        unchanged(c.name);
    }
    for (const char* text : {"a shopping list", "{}", R"({"nodes":[]})", "null"})
    {
        EXPECT_FALSE(PasteText(editor, text, ImVec2(10, 10))) << text;
        unchanged(text);
    }
    // The reader's unusual documents: pasted exactly when they load with nodes or frames.
    for (const char* document : UnusualDocuments())
    {
        Editor reader;
        const bool loads = ParseBlendGraph(reader, document).result == LoadResult::Loaded &&
                           (!reader.nodes.empty() || !reader.frames.empty());
        const size_t count = editor.nodes.size(), frames = editor.frames.size();
        EXPECT_EQ(PasteText(editor, document, ImVec2(10, 10)), loads) << document;
        EXPECT_EQ(editor.nodes.size(), count + (loads ? reader.nodes.size() : 0)) << document;
        EXPECT_EQ(editor.frames.size(), frames + (loads ? reader.frames.size() : 0)) << document;
    }
}

TEST_F(ClipboardTest, PasteIntoAnotherEditorKeepsInnerLinksValuesAndLayout)
{
    BuildChain();
    const std::vector<uint64_t> copied = {editor.nodes[0].id, editor.nodes[1].id, editor.nodes[2].id};
    const std::string text = FragmentText(CopyNodes(editor, copied));

    // Another editor with ids of its own spent.
    Editor other;
    other.AddNode(*FindNodeType("base_pose"));
    other.history->Reset(other);
    const int32_t lastId = other.lastId;
    const std::string before = BlendGraphText(other);
    ASSERT_TRUE(PasteText(other, text, ImVec2(-200, 256))); // where the copied nodes' corner was
    ASSERT_EQ(other.nodes.size(), 6u);
    EXPECT_EQ(other.links.size(), 2u);
    EXPECT_EQ(other.lastId, lastId + 5 + 2 + 3 + 2); // nodes and pins, then links
    std::vector<uint64_t> pasted;
    for (size_t i = 3; i < 6; ++i)
    {
        EXPECT_GT(other.nodes[i].id, static_cast<uint64_t>(lastId));
        pasted.push_back(other.nodes[i].id);
    }
    // Copied back, the pasted nodes read as the text they came from.
    EXPECT_EQ(FragmentText(CopyNodes(other, pasted)), text);
    EXPECT_EQ(other.history->UndoName(), "Paste 3 Nodes");

    DocumentState document;
    ASSERT_TRUE(other.Undo(document));
    EXPECT_EQ(BlendGraphText(other), before);
    EXPECT_EQ(other.lastId, lastId);
}

TEST_F(ClipboardTest, NothingIsPastedWhenTheIdsRunOut)
{
    // Two nodes with four pins, and one link: nine ids.
    editor.lastId = INT32_MAX - 8;
    const std::string before = Save();
    EXPECT_FALSE(PasteText(editor, kTwoLinked, ImVec2(0, 0)));
    EXPECT_EQ(Save(), before);
    EXPECT_EQ(editor.lastId, INT32_MAX - 8);
    EXPECT_EQ(editor.nodes.size(), 2u);

    editor.lastId = INT32_MAX - 9;
    EXPECT_TRUE(PasteText(editor, kTwoLinked, ImVec2(0, 0)));
    EXPECT_EQ(editor.lastId, INT32_MAX);
    EXPECT_EQ(editor.nodes.size(), 4u);
    EXPECT_EQ(editor.links.size(), 1u);
}

TEST_F(ClipboardTest, DuplicateCopiesTheSelectionFortyUnitsDownAndRight)
{
    BuildChain();
    editor.history->Reset(editor);
    ImGui::SetClipboardText("kept");
    SelectOnCanvas({editor.nodes[0].id, editor.nodes[2].id});
    ASSERT_TRUE(DuplicateSelection(editor));
    ASSERT_EQ(editor.nodes.size(), 5u);
    EXPECT_EQ(PositionOf(editor.nodes[3].id).x, 56.0f);
    EXPECT_EQ(PositionOf(editor.nodes[3].id).y, 296.0f);
    EXPECT_EQ(PositionOf(editor.nodes[4].id).x, -160.0f);
    EXPECT_EQ(PositionOf(editor.nodes[4].id).y, 440.0f);
    // The link between the two copies comes along; the one to "Actor" does not.
    ASSERT_EQ(editor.links.size(), 3u);
    EXPECT_EQ(editor.links[2].startPinId, editor.nodes[4].outputs[0].id);
    EXPECT_EQ(editor.links[2].endPinId, editor.nodes[3].inputs[2].id);
    EXPECT_TRUE(std::get<std::vector<uint64_t>>(editor.nodes[3].outputs[0].value).empty());
    EXPECT_EQ(std::get<float>(editor.nodes[4].inputs[0].value), 0.5f);
    EXPECT_STREQ(ImGui::GetClipboardText(), "kept");
    EXPECT_EQ(editor.history->UndoName(), "Duplicate 2 Nodes");
}

} // namespace
