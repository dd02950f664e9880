// What the random-user soak found, cut down to the fewest steps that showed
// it, as it printed them. Each must now play through without a broken rule.
#include <gtest/gtest.h>

#include "session.h"

namespace {

// A node that fed another was deleted: the input still named the deleted
// output, so the first save wrote [0,"output"] and the one after a reload
// [0,""]. An input whose source node is gone is now written unconnected.
TEST(SoakFindings, AnInputWhoseSourceWasDeletedSavesTheSameAfterAReload)
{
    EXPECT_EQ(PlaySoakSteps(R"(
drop answer=data:43:403743480:data/example.bt
click from=body:61776:10:851:155
key v=2
)"), "");
}

// A file (a mutation here) put a node at y = 4294967297: Dear ImGui rounds
// the cursor through an int while laying the node out, which is undefined
// beyond 2^31. The canvas now keeps positions within ±2^30. (The second step
// saves the default graph over data/example.bt, which the third mutates;
// its seed follows the driver's later rule for picking that file.)
TEST(SoakFindings, ANodeFarBeyondTwoToThe31IsKeptWithinTheCanvasRange)
{
    EXPECT_EQ(PlaySoakSteps(R"(
drag from=title:39750:13:131:254 to=canvas:29234:11:514:605
filekeys v=4 answer=data:47:962261940
drop answer=mutated:19:721465271:data/example.bt
)"), "");
}

// Opening the 1,000-node file after a small one put all but two of its
// nodes at (0, 0): the ids the small graph did not use were still known to
// the canvas, unsubmitted for a frame, and forgotten with their new places
// at the next frame. Placing a node now counts as submitting it. The soak
// learnt to compare a graph just opened with its file for this.
TEST(SoakFindings, OpeningALargeFileAfterASmallOneKeepsItsPositions)
{
    EXPECT_EQ(PlaySoakSteps(R"(
drop answer=data:0:0:seeds/default.bt
drop answer=large:0:0
)"), "");
}

// A mutated file put a node far out; F framed it, and the background grid,
// stepped along the canvas from there, never reached the screen's edge: one
// step no longer changed a float that large. The run ate the machine's
// memory (and would again, were the grid stepped that way). Found after
// 443,110 steps, cut down to these.
TEST(SoakFindings, FramingANodeFarOutDrawsTheGridOnce)
{
    EXPECT_EQ(PlaySoakSteps(R"(
drag from=canvas:32747:0:579:67 to=canvas:17665:15:736:286 button=1
wheel from=canvas:49997:0:244:145 v=1 answer=save:62:224162298
wheel from=canvas:14612:7:726:232 v=-2 answer=data:52:281420839:data/example.bt
filekeys v=1 answer=save:31:942922564
drag from=canvas:27761:7:250:649 to=canvas:39569:1:716:855 answer=large:17:726547987
key v=0 answer=mutated:19:468974878:data/example.bt
filekeys v=5 answer=mutated:38:238027600:data/roundtrip_other.bt
drop answer=mutated:51:1071628227:data/example.bt
key v=3
)"), "");
}

// A drag of one node: the step that ends it asks the canvas which nodes
// moved, and the answer, sorted and without repeats, was cut with an empty
// range that Dear ImGui's vector refuses. Found at the sixth step.
TEST(SoakFindings, DraggingANodeEndsAStepOfTheNodesThatMoved)
{
    EXPECT_EQ(PlaySoakSteps(R"(
drag from=title:22050:9:526:53 to=canvas:26201:7:450:428 answer=data:22:269066451:data/roundtrip_other.bt
)"), "");
}

} // namespace
