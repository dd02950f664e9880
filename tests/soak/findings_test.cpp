// What the random-user soak found, cut down to the fewest steps that showed
// it, as it printed them. Each must now play through without a broken rule.
#include <gtest/gtest.h>

#include "session.h"

namespace {

// A node that fed another was deleted: the input still named the deleted
// output, so the first save wrote [0,"output"] and the one after a reload
// [0,""]. An input whose source node is gone is now written unconnected.
TEST(SoakFindings, Seed1)
{
    EXPECT_EQ(PlaySoakSteps(R"(
drop answer=data:43:403743480:data/example.bt
click from=body:61776:10:851:155
key v=2
)"), "");
}

// A file (a mutation here) put a node at y = 4294967297: Dear ImGui rounds
// the cursor through an int while laying the node out, which is undefined
// beyond 2^31. The canvas now keeps positions within ±2^30.
TEST(SoakFindings, Seed3)
{
    EXPECT_EQ(PlaySoakSteps(R"(
drag from=title:39750:13:131:254 to=canvas:29234:11:514:605
filekeys v=4 answer=data:47:962261939:data/example.bt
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

} // namespace
