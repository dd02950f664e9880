// pelmora --merge as git runs it: three versions of one tree made by real
// edits, merged on disk. Disjoint changes merge into what making both edits
// in the editor gives; a conflict keeps all that merged, ours' side of the
// conflict, and a record of it in the file.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "file_bytes.h"
#include "temp_folder.h"
#include "tree_edits.h"
#include "tree_versions_base.h"
#include "conflict_record.h"
#include "vcs_commands.h"

using namespace tree_edits;

namespace {

// GoogleTest builds a new fixture for every test, so files do not carry over between tests; within
// one test, successive merges share the same three names.
class MergeTest : public ::testing::Test, public TreeVersions
{
public:
    TempFolder folder{"pelmora-merge"};
    // What the latest Merge wrote to its two streams, replaced on every call.
    std::string printed, errors;

    // Writes the three versions and merges them into OURS; the exit code.
    int Merge(const std::string& base, const std::string& ours, const std::string& theirs)
    {
        // All three are written again on every call because the merge overwrites ours.bt;
        // otherwise a second case would start from the result of the first.
        WriteFileBytes(folder / "base.bt", base);
        WriteFileBytes(folder / "ours.bt", ours);
        WriteFileBytes(folder / "theirs.bt", theirs);
        std::ostringstream out, err;
        // With an empty output path the result replaces ours.bt. The code is 0 for a clean merge,
        // 1 when conflicts were recorded and 2 when an input is refused or the result cannot be
        // written.
        const int code = MergeFiles((folder / "base.bt").string(), (folder / "ours.bt").string(),
                                    (folder / "theirs.bt").string(), "", out, err);
        printed = out.str();
        errors = err.str();
        return code;
    }
    // Read from disk at each call: before a merge this is ours' version, after it the merged
    // result.
    std::string Ours() { return FileBytes(folder / "ours.bt"); }
    // The graph a file holds, as a save writes it, without its record of conflicts.
    std::string GraphOf(const std::string& bytes) { return TreeFileText(TreeOf(bytes)); }
    // The conflicts the file records, as the editor reads them.
    std::vector<std::string> RecordedConflicts(const std::string& bytes)
    {
        // The record is read against the tree in the same bytes: its node types in file order, its
        // number of frames, and the fingerprint of its text written without the record. If the
        // read fails the list stays empty, so a test expecting a conflict fails instead of passing
        // unnoticed.
        const Tree tree = TreeOf(bytes);
        std::vector<const NodeType*> types;
        for (const TreeNode& node : tree.nodes)
            types.push_back(node.type);
        ConflictRecord record;
        std::vector<std::string> texts;
        if (ReadConflictRecord(bytes, types, tree.frames.size(), GraphFingerprint(TreeFileText(tree)), record))
            for (const MergeConflict& conflict : record.conflicts)
                texts.push_back(conflict.text);
        return texts;
    }
};

struct TwoSided
{
    const char* what;
    std::vector<TreeEdit> ours, theirs;
};

TEST_F(MergeTest, DisjointChangesGiveWhatBothEditsInTheEditorGive)
{
    // The edits in a row must not compete for the same value, position or input unless both sides
    // make the identical change, because the expected tree comes from applying ours and then
    // theirs to one base.
    const TwoSided cases[] = {
        {"a move and a value edit", {Move(1, ImVec2(30, 250))}, {Set(4, "val", 2.0f)}},
        {"two values of one node", {Set(1, "file", std::string("run.anim"))}, {Set(1, "syncId", 3)}},
        {"a move and a value edit of one node", {Move(3, ImVec2(0, 0))}, {Set(3, "val", -1.0f)}},
        {"a delete and an addition linked elsewhere",
         {Delete(3)},
         {Add("fixed_val", ImVec2(-400, 900), [](Editor& editor, Node& node) {
             // The new node feeds node 2, which ours leaves alone while deleting node 3, so both
             // the addition and its link have to come through.
             editor.CreateLink(node.outputs[0], InputOf(editor, 2, "speedMod"));
         })}},
        {"a rewire and a move of the node it feeds", {Relink(4, 5, "val")}, {Move(5, ImVec2(500, 320)), Unlink(6, "input")}},
        {"a paste and a delete", {Paste({3, 5}, ImVec2(40, 40))}, {Delete(2)}},
        {"an addition on each side", {Add("base_pose", ImVec2(0, 900))}, {Add("pose", ImVec2(0, 1200))}},
        {"the same move on both sides", {Move(6, ImVec2(1200, 256))}, {Move(6, ImVec2(1200, 256)), Set(3, "val", 1.0f)}},
        {"each side deletes one end of a link", {Delete(3)}, {Delete(5)}},
        {"the same deletion on both sides", {Delete(4)}, {Delete(4), Move(1, ImVec2(0, 0))}},
    };
    for (const TwoSided& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<TreeEdit> both = c.ours;
        both.insert(both.end(), c.theirs.begin(), c.theirs.end());
        const std::string expected = Edited(kLookalikes, both);
        EXPECT_EQ(Merge(kLookalikes, Edited(kLookalikes, c.ours), Edited(kLookalikes, c.theirs)), 0) << printed << errors;
        EXPECT_EQ(printed, "");
        // Compared byte for byte, without GraphOf, so a clean merge must also leave no conflict
        // record behind.
        EXPECT_EQ(Ours(), expected);
    }
}

TEST_F(MergeTest, ConflictsNameBothSidesAndAreRecordedInTheFile)
{
    struct Conflict
    {
        const char* what;
        std::vector<TreeEdit> ours, theirs;
        std::string printed;
    };
    // A node is named by its type and the place it had in the base: the actor moved to (0, 0) and
    // (9, 9) is still reported at (1056, 256). Where one side deleted a node, that side is told
    // first, whether it is ours or theirs.
    const Conflict cases[] = {
        {"one value set two ways", {Set(4, "val", 2.0f)}, {Set(4, "val", 3.0f)},
         "conflict: fixed_val at (-200, 700): val is 2 in ours, 3 in theirs\n"},
        {"one node moved two ways", {Move(6, ImVec2(0, 0))}, {Move(6, ImVec2(9, 9))},
         "conflict: actor at (1056, 256): moved to (0, 0) in ours, to (9, 9) in theirs\n"},
        {"one input linked and unlinked", {Relink(4, 5, "val")}, {Unlink(5, "val")},
         "conflict: blend_1d at (400, 300): input val fed by fixed_val at (-200, 700) in ours, by nothing in theirs\n"},
        {"two links into one input", {Relink(3, 2, "speedMod")}, {Relink(4, 2, "speedMod")},
         "conflict: anim at (16, 556): input speedMod fed by fixed_val at (-200, 400) in ours, by fixed_val at (-200, "
         "700) in theirs\n"},
        {"deleted by ours, changed by theirs", {Delete(3)}, {Set(3, "val", 1.0f)},
         "conflict: fixed_val at (-200, 400): deleted in ours, changed in theirs\n"},
        {"changed by ours, deleted by theirs", {Relink(3, 6, "input")}, {Delete(6)},
         "conflict: actor at (1056, 256): deleted in theirs, changed in ours\n"},
        {"a link from a node the other side deleted", {Delete(4)}, {Relink(4, 2, "speedMod")},
         "conflict: fixed_val at (-200, 700): deleted in ours, linked to anim at (16, 556) in theirs\n"},
    };
    for (const Conflict& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string ours = Edited(kLookalikes, c.ours);
        EXPECT_EQ(Merge(kLookalikes, ours, Edited(kLookalikes, c.theirs)), 1);
        EXPECT_EQ(printed, c.printed);
        // Theirs changed nothing else: the graph is ours'.
        EXPECT_EQ(GraphOf(Ours()), ours);
        // The recorded text is the printed line without its line break, hence the last character
        // cut off.
        EXPECT_EQ(RecordedConflicts(Ours()), std::vector<std::string>{c.printed.substr(0, c.printed.size() - 1)});
    }
}

TEST_F(MergeTest, AConflictKeepsEveryCleanChangeOfBothSides)
{
    // Theirs relinks node 4's output here and also sets its value below, where the conflict is.
    // The conflict covers the value alone, so the new link from the same node must still be
    // merged.
    const std::vector<TreeEdit> oursClean = {Move(1, ImVec2(30, 250)), Delete(2)};
    const std::vector<TreeEdit> theirsClean = {Set(3, "val", 7.0f), Relink(4, 5, "val"), Move(6, ImVec2(1100, 300))};
    std::vector<TreeEdit> ours = oursClean, theirs = theirsClean;
    ours.push_back(Set(4, "val", 2.0f));
    theirs.push_back(Set(4, "val", 3.0f));

    EXPECT_EQ(Merge(kLookalikes, Edited(kLookalikes, ours), Edited(kLookalikes, theirs)), 1);
    EXPECT_EQ(printed, "conflict: fixed_val at (-200, 700): val is 2 in ours, 3 in theirs\n");
    // Both sides' clean changes, and ours' side of the one conflict.
    std::vector<TreeEdit> expected = oursClean;
    expected.insert(expected.end(), theirsClean.begin(), theirsClean.end());
    // Ours' value once more; the 3 from theirs lives on in the conflict's text, not in the graph.
    expected.push_back(Set(4, "val", 2.0f));
    // The file also carries the record, so its graph is taken out before comparing it with a plain
    // edited tree.
    EXPECT_EQ(GraphOf(Ours()), Edited(kLookalikes, expected));
    EXPECT_EQ(RecordedConflicts(Ours()), std::vector<std::string>{printed.substr(0, printed.size() - 1)});
}

TEST_F(MergeTest, MergingASideWithItselfOrWithTheBaseGivesThatSide)
{
    // The quotes inside the third side's string must survive being written, read, merged and
    // written again.
    const std::vector<TreeEdit> sides[] = {
        {Move(2, ImVec2(56, 596))},
        {Delete(3)},
        {Relink(4, 5, "val"), Set(1, "file", std::string("a \"b\""))},
        {Paste({1, 2, 5}, ImVec2(40, 40))},
        {Delete(1), Move(2, ImVec2(16, 300))},
    };
    for (const std::vector<TreeEdit>& edits : sides)
    {
        const std::string side = Edited(kLookalikes, edits);
        SCOPED_TRACE(side);
        // The pairs stand for the same change on both sides, a change in ours alone and a change
        // in theirs alone. The first one spells out std::pair because the list's element type is
        // deduced from it; the bare braces after it take that type.
        for (const auto& [ours, theirs] : {std::pair{side, side}, {side, std::string(kLookalikes)}, {std::string(kLookalikes), side}})
        {
            EXPECT_EQ(Merge(kLookalikes, ours, theirs), 0) << printed;
            EXPECT_EQ(Ours(), side);
        }
    }
}

TEST_F(MergeTest, WritesOutWhenGivenAndNothingForARefusedFile)
{
    const std::string ours = Edited(kLookalikes, {Move(1, ImVec2(0, 0))});
    const std::string theirs = Edited(kLookalikes, {Set(3, "val", 8.0f)});
    WriteFileBytes(folder / "base.bt", kLookalikes);
    WriteFileBytes(folder / "ours.bt", ours);
    WriteFileBytes(folder / "theirs.bt", theirs);
    WriteFileBytes(folder / "bad.bt", "{\"nodes\":[");
    std::ostringstream out, err;
    // Both streams are captured by reference and gather the messages of all calls, which is why
    // err is emptied before its text is compared from the start.
    auto merge = [&](const char* theirsName, const char* output) {
        return MergeFiles((folder / "base.bt").string(), (folder / "ours.bt").string(), (folder / theirsName).string(),
                          (folder / output).string(), out, err);
    };

    EXPECT_EQ(merge("theirs.bt", "out.bt"), 0);
    EXPECT_EQ(FileBytes(folder / "out.bt"), Edited(kLookalikes, {Move(1, ImVec2(0, 0)), Set(3, "val", 8.0f)}));
    EXPECT_EQ(Ours(), ours);

    // The text breaks off inside an array, so parsing fails. The refusal must come before any
    // output is opened: refused.bt may not exist afterwards, not even empty.
    EXPECT_EQ(merge("bad.bt", "refused.bt"), 2);
    EXPECT_NE(err.str().find("bad.bt: Failed to parse blend graph file. Error: "), std::string::npos) << err.str();
    EXPECT_FALSE(std::filesystem::exists(folder / "refused.bt"));
    EXPECT_EQ(Ours(), ours);

    // A conflict goes to OUT too, with its record; OURS stays.
    WriteFileBytes(folder / "theirs.bt", Edited(kLookalikes, {Move(1, ImVec2(5, 5))}));
    // Theirs now moves node 1 to (5, 5) against ours' (0, 0). Its earlier value edit is gone, so
    // the graph in out.bt equals ours' exactly.
    EXPECT_EQ(merge("theirs.bt", "out.bt"), 1);
    EXPECT_EQ(GraphOf(FileBytes(folder / "out.bt")), ours);
    EXPECT_EQ(RecordedConflicts(FileBytes(folder / "out.bt")).size(), 1u);
    EXPECT_EQ(Ours(), ours);

    // A result that cannot be written: 2, and why.
    err.str("");
    // The folder was not created, so opening the output fails. The same inputs gave 1 just above;
    // a result that could not be saved outranks the conflict.
    EXPECT_EQ(merge("theirs.bt", "no folder/out.bt"), 2);
    const std::string missing = (folder / "no folder/out.bt").string();
    // Searching backwards from position 0 can match there alone, which makes this a test for a
    // prefix.
    EXPECT_EQ(err.str().rfind(missing + ": Failed to save file.\n" + missing + ": ", 0), 0u) << err.str();
    // Besides the path twice, the prefix has 25 characters: 23 in ": Failed to save file." with
    // its line break, and 2 in the second ": ". One more could be just a closing line break, so
    // going past 26 needs some text for the reason.
    EXPECT_GT(err.str().size(), 2 * missing.size() + 26) << "no reason given: " << err.str();
}

} // namespace
