/*
 * Places two linked nodes, then clicks and drags the first by its title, printing its size and
 * position; the one thing asserted is that the click selects it.
 */
#include "canvas_fixture.h"

TEST_F(CanvasTest, Smoke)
{
    AddNode(1, ImVec2(100, 100));
    AddNode(2, ImVec2(500, 120));
    AddLink(100, 12, 21);
    Frames(3);
    ImVec2 size = With([&] { return nodekit::GetNodeSize(10); });
    printf("size %f %f\n", size.x, size.y);
    ui.Click(Title(nodes[0]), Body());
    EXPECT_TRUE(With([&] { return nodekit::IsNodeSelected(10); }));
    ui.Drag(Title(nodes[0]), Title(nodes[0]) + ImVec2(50.4f, 20), Body());
    ImVec2 p = NodePos(10);
    printf("pos %f %f\n", p.x, p.y);
}
