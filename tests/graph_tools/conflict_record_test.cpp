// The record of a merge's conflicts in the merged file: written and read back
// whole, and not believed when it is malformed or belongs to another graph.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "conflict_record.h"
#include "frames.h"
#include "graph_text.h"
#include "merge.h"
#include "tree_edits.h"
#include "tree_versions_base.h"

using namespace tree_edits;

namespace {

class ConflictRecordTest : public ::testing::Test, public TreeVersions
{
public:
    // Every kind of conflict at once: a place, a value, an input, a node ours
    // deleted and theirs changed (with a link from it), one theirs deleted.
    MergeOutcome Outcome()
    {
        const std::string ours = Edited(kLookalikes, {Move(6, ImVec2(0, 0)), Set(4, "val", 2.0f), Relink(4, 2, "speedMod"),
                                                      Delete(3), Set(1, "file", std::string("歩く.anim"))});
        const std::string theirs = Edited(kLookalikes, {Move(6, ImVec2(9, 9)), Set(4, "val", 3.0f), Unlink(1, "speedMod"),
                                                        Set(3, "val", 1.0f), Relink(3, 2, "speedMod"), Delete(1)});
        return MergeTrees(TreeOf(kLookalikes), TreeOf(ours), TreeOf(theirs));
    }
    // Each change, made on its own to the record in `text` (the first
    // occurrence of its left side), has the whole record refused, and
    // `record`, read before, emptied.
    using Changes = std::vector<std::pair<const char*, const char*>>; // from, to
    static void ExpectEachRefused(const std::string& text, const Changes& changes, const std::vector<const NodeType*>& types,
                                  size_t frames, uint64_t fingerprint, ConflictRecord& record)
    {
        for (const auto& [from, to] : changes)
        {
            SCOPED_TRACE(to);
            std::string bad = text;
            const size_t at = bad.find(from);
            ASSERT_NE(at, std::string::npos) << text;
            bad.replace(at, std::string(from).size(), to);
            EXPECT_FALSE(ReadConflictRecord(bad, types, frames, fingerprint, record));
            EXPECT_TRUE(record.conflicts.empty());
        }
    }
    static std::vector<const NodeType*> Types(const Tree& tree)
    {
        std::vector<const NodeType*> types;
        for (const TreeNode& node : tree.nodes)
            types.push_back(node.type);
        return types;
    }
};

TEST_F(ConflictRecordTest, ReadsBackWhatItWrote)
{
    MergeOutcome outcome = Outcome();
    std::vector<MergeConflict::Kind> kinds;
    for (const MergeConflict& conflict : outcome.conflicts)
        kinds.push_back(conflict.kind);
    ASSERT_EQ(kinds, (std::vector<MergeConflict::Kind>{MergeConflict::Kind::Deleted, MergeConflict::Kind::Deleted,
                                                       MergeConflict::Kind::Input, MergeConflict::Kind::Value,
                                                       MergeConflict::Kind::Position}))
        << outcome.conflicts.size();
    const std::string graph = TreeFileText(outcome.merged);
    const size_t nodes = outcome.merged.nodes.size();
    const std::string text = TextWithConflicts(graph, nodes, {outcome.conflicts, outcome.removed});
    ASSERT_NE(text, graph);
    EXPECT_EQ(TreeFileText(TreeOf(text)), graph) << "the file opens as the merged graph";

    ConflictRecord record;
    ASSERT_TRUE(ReadConflictRecord(text, Types(outcome.merged), 0, GraphFingerprint(graph), record));
    ASSERT_EQ(record.conflicts.size(), outcome.conflicts.size());
    for (size_t k = 0; k < record.conflicts.size(); ++k)
    {
        const MergeConflict &read = record.conflicts[k], &made = outcome.conflicts[k];
        SCOPED_TRACE(made.text);
        EXPECT_EQ(read.kind, made.kind);
        EXPECT_EQ(read.text, made.text);
        EXPECT_EQ(read.node, made.node);
        EXPECT_EQ(read.spec, made.spec);
        EXPECT_EQ(read.oursSource, made.oursSource);
        EXPECT_EQ(read.theirsSource, made.theirsSource);
        EXPECT_EQ(read.deletedInOurs, made.deletedInOurs);
        EXPECT_EQ(read.feeds, made.feeds);
        EXPECT_TRUE(SameLiteral(read.oursValue, made.oursValue) && SameLiteral(read.theirsValue, made.theirsValue));
        EXPECT_TRUE(read.ours.x == made.ours.x && read.ours.y == made.ours.y && read.theirs.x == made.theirs.x &&
                    read.theirs.y == made.theirs.y);
    }
    ASSERT_EQ(record.removed.size(), 1u);
    EXPECT_TRUE(SameContent(record.removed[0], outcome.removed[0]));
    EXPECT_EQ(TextWithConflicts(graph, nodes, record), text);
    // No conflict: the plain graph.
    EXPECT_EQ(TextWithConflicts(graph, nodes, {}), graph);
}

TEST_F(ConflictRecordTest, IsNotBelievedWhenMalformedOrOfAnotherGraph)
{
    const MergeOutcome outcome = Outcome();
    const std::string graph = TreeFileText(outcome.merged);
    const std::string text = TextWithConflicts(graph, outcome.merged.nodes.size(), {outcome.conflicts, outcome.removed});
    ConflictRecord record;
    ASSERT_TRUE(ReadConflictRecord(text, Types(outcome.merged), 0, GraphFingerprint(graph), record));
    EXPECT_FALSE(ReadConflictRecord(text, Types(outcome.merged), 0, GraphFingerprint(graph + " "), record))
        << "the graph was changed since";

    const Changes changes = {
        {R"("node":3,)", R"("node":99,)"},        // no such node
        {R"("node":3,)", R"("node":0,)"},         // none at all
        {R"("key":"val")", R"("key":"file")"},    // a key of another type, or of a text value
        {R"("ours":2.0)", R"("ours":"2")"},       // a text where a number goes
        {R"("in":"ours")", R"("in":"both")"},     // a side that is none
        {R"("list":[)", R"("list":7,"x":[)"},     // no list
        {R"("type":"fixed_val","values")", R"("type":"nope","values")"}, // a removed node of no type
    };
    ExpectEachRefused(text, changes, Types(outcome.merged), 0, GraphFingerprint(graph), record);
    EXPECT_FALSE(ReadConflictRecord(graph, Types(outcome.merged), 0, GraphFingerprint(graph), record)) << "no record";
}

// Frames: each part both sides changed, and deletions against changes,
// written with both sides and read back whole; the frame is named by its
// place among the merged frames, or carried as theirs has it when ours
// deleted it.
TEST_F(ConflictRecordTest, FrameConflictsReadBackWhatTheyWrote)
{
    using Part = MergeConflict::FramePart;
    const ImU32 red = IM_COL32(190, 70, 70, 255), green = IM_COL32(75, 155, 90, 255);
    const std::string base = Edited(kLookalikes, {AddFrame("Legs", ImVec2(0, 600), ImVec2(600, 300)),
                                                  AddFrame("Arms", ImVec2(0, 0), ImVec2(500, 200))});
    auto move = [](ImVec2 to) { return [=](GraphFrame& frame) { frame.position = to; }; };
    struct Case
    {
        const char* what;
        std::vector<TreeEdit> ours, theirs;
        std::vector<Part> parts;
    };
    const Case cases[] = {
        {"titled apart",
         {EditFrame("Arms", [](GraphFrame& f) { f.title = "腕"; })},
         {EditFrame("Arms", [](GraphFrame& f) { f.title = "Руки"; })},
         {Part::Title}},
        {"moved and sized apart",
         {EditFrame("Legs", [](GraphFrame& f) { f.position = ImVec2(10.5f, 600); f.size = ImVec2(700, 300); })},
         {EditFrame("Legs", [](GraphFrame& f) { f.position = ImVec2(-20, 640); f.size = ImVec2(650, 320); })},
         {Part::Place, Part::Size}},
        {"recoloured apart, after a frame theirs deleted",
         {EditFrame("Arms", [=](GraphFrame& f) { f.color = red; })},
         {DeleteFrame("Legs"), EditFrame("Arms", [=](GraphFrame& f) { f.color = green; })},
         {Part::Color}},
        {"deleted in ours, moved in theirs", {DeleteFrame("Legs")}, {EditFrame("Legs", move(ImVec2(0, 900)))},
         {Part::Deleted}},
        {"deleted in theirs, moved in ours", {EditFrame("Arms", move(ImVec2(0, -50)))}, {DeleteFrame("Arms")},
         {Part::Deleted}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const MergeOutcome outcome = MergeTrees(TreeOf(base), TreeOf(Edited(base, c.ours)), TreeOf(Edited(base, c.theirs)));
        std::vector<Part> parts;
        for (const MergeConflict& conflict : outcome.conflicts)
            parts.push_back(conflict.part);
        ASSERT_EQ(parts, c.parts);
        const std::string graph = TreeFileText(outcome.merged);
        const size_t nodes = outcome.merged.nodes.size(), frames = outcome.merged.frames.size();
        const std::string text = TextWithConflicts(graph, nodes, {outcome.conflicts, outcome.removed});
        EXPECT_EQ(TreeFileText(TreeOf(text)), graph) << "the file opens as the merged graph";

        ConflictRecord record;
        ASSERT_TRUE(ReadConflictRecord(text, Types(outcome.merged), frames, GraphFingerprint(graph), record)) << text;
        ASSERT_EQ(record.conflicts.size(), outcome.conflicts.size());
        for (size_t k = 0; k < record.conflicts.size(); ++k)
        {
            const MergeConflict &read = record.conflicts[k], &made = outcome.conflicts[k];
            SCOPED_TRACE(made.text);
            EXPECT_EQ(read.kind, MergeConflict::Kind::Frame);
            EXPECT_EQ(read.part, made.part);
            EXPECT_EQ(read.text, made.text);
            EXPECT_EQ(read.frame, made.frame);
            EXPECT_EQ(read.deletedInOurs, made.deletedInOurs);
            EXPECT_TRUE(SameFrame(read.oursFrame, made.oursFrame)) << FrameLine(read.oursFrame);
            EXPECT_TRUE(SameFrame(read.theirsFrame, made.theirsFrame)) << FrameLine(read.theirsFrame);
        }
        EXPECT_EQ(TextWithConflicts(graph, nodes, record), text);

        // A frame retitled by other means changes the graph's bytes: the record is not believed.
        std::string edited = text;
        const size_t title = edited.find("\"title\":\"", edited.find("\"frames\":["));
        ASSERT_NE(title, std::string::npos) << text;
        edited.insert(title + 9, "edited ");
        const Tree tree = TreeOf(edited);
        EXPECT_FALSE(ReadConflictRecord(edited, Types(tree), tree.frames.size(), GraphFingerprint(TreeFileText(tree)),
                                        record));
    }
}

TEST_F(ConflictRecordTest, FrameConflictsAreNotBelievedWhenMalformed)
{
    // Legs: both move it; Arms: ours deleted it, theirs recoloured it.
    const std::string base = Edited(kLookalikes, {AddFrame("Legs", ImVec2(0, 600), ImVec2(600, 300)),
                                                  AddFrame("Arms", ImVec2(0, 0), ImVec2(500, 200))});
    const std::string ours = Edited(base, {EditFrame("Legs", [](GraphFrame& f) { f.position = ImVec2(10, 600); }),
                                           DeleteFrame("Arms")});
    const std::string theirs = Edited(base, {EditFrame("Legs", [](GraphFrame& f) { f.position = ImVec2(20, 600); }),
                                             EditFrame("Arms", [](GraphFrame& f) { f.color = IM_COL32(190, 70, 70, 255); })});
    const MergeOutcome outcome = MergeTrees(TreeOf(base), TreeOf(ours), TreeOf(theirs));
    ASSERT_EQ(outcome.conflicts.size(), 2u);
    const std::string graph = TreeFileText(outcome.merged);
    const std::string text = TextWithConflicts(graph, outcome.merged.nodes.size(), {outcome.conflicts, outcome.removed});
    const std::vector<const NodeType*> types = Types(outcome.merged);
    ConflictRecord record;
    ASSERT_TRUE(ReadConflictRecord(text, types, 1, GraphFingerprint(graph), record)) << text;

    const Changes changes = {
        {R"("frame":1,)", R"("frame":2,)"},                        // no such frame
        {R"("frame":1,)", R"("frame":0,)"},                        // a frame ours deleted cannot have moved
        {R"("frame":0,)", R"("frame":1,)"},                        // one ours deleted is not in the graph
        {R"("frame":1,)", R"("frame":-1,)"},                       // no place at all
        {R"("ours":[10.0,600.0])", R"("ours":[10.0])"},            // half a place
        {R"("ours":[10.0,600.0])", R"("ours":"10, 600")"},         // a text for a place
        {R"("in":"ours")", R"("in":"mine")"},                       // a side that is none
        {R"("theirs":{"color")", R"("theirs":7,"x":{"color")"},    // no frame of theirs
        {R"("size":[500.0,200.0])", R"("size":[500.0,0.0])"},      // theirs' frame of no size
        {R"("color":[190,70,70])", R"("color":[190,70,256])"},     // a channel beyond 255
        {R"("moved":{)", R"("renamed":{)"},                         // what conflicts is unknown
    };
    ExpectEachRefused(text, changes, types, 1, GraphFingerprint(graph), record);
    EXPECT_FALSE(ReadConflictRecord(text, types, 0, GraphFingerprint(graph), record)) << "a graph without the frame";
}

} // namespace
