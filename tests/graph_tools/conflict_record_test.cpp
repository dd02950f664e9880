// The record of a merge's conflicts in the merged file: written and read back
// whole, and not believed when it is malformed or belongs to another graph.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "conflict_record.h"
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
    ASSERT_TRUE(ReadConflictRecord(text, Types(outcome.merged), GraphFingerprint(graph), record));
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
    ASSERT_TRUE(ReadConflictRecord(text, Types(outcome.merged), GraphFingerprint(graph), record));
    EXPECT_FALSE(ReadConflictRecord(text, Types(outcome.merged), GraphFingerprint(graph + " "), record))
        << "the graph was changed since";

    const std::pair<const char*, const char*> changes[] = {
        {R"("node":3,)", R"("node":99,)"},        // no such node
        {R"("node":3,)", R"("node":0,)"},         // none at all
        {R"("key":"val")", R"("key":"file")"},    // a key of another type, or of a text value
        {R"("ours":2.0)", R"("ours":"2")"},       // a text where a number goes
        {R"("in":"ours")", R"("in":"both")"},     // a side that is none
        {R"("list":[)", R"("list":7,"x":[)"},     // no list
        {R"("type":"fixed_val","values")", R"("type":"nope","values")"}, // a removed node of no type
    };
    for (const auto& [from, to] : changes)
    {
        SCOPED_TRACE(to);
        std::string bad = text;
        const size_t at = bad.find(from);
        ASSERT_NE(at, std::string::npos) << text;
        bad.replace(at, std::string(from).size(), to);
        EXPECT_FALSE(ReadConflictRecord(bad, Types(outcome.merged), GraphFingerprint(graph), record));
        EXPECT_TRUE(record.conflicts.empty());
    }
    EXPECT_FALSE(ReadConflictRecord(graph, Types(outcome.merged), GraphFingerprint(graph), record)) << "no record";
}

} // namespace
