// Where the selected nodes sit: aligned on an edge or a centre line, spread
// evenly, or moved so that their main input links run level. Each is one
// step, named after it; false, and no step, when nothing moved. Call them
// outside the canvas frame.
#pragma once

class Editor;

enum class Alignment
{
    LeftEdges,       // the leftmost left edge
    RightEdges,      // the rightmost right edge
    Tops,            // the topmost top
    VerticalCentres, // the middle of their bounds, top to bottom
};
// Needs two selected nodes.
bool AlignSelection(Editor& editor, Alignment alignment);

enum class Axis
{
    Horizontal,
    Vertical,
};
// Needs three selected nodes: the first and the last along the axis stay,
// the others go between them with equal gaps.
bool DistributeSelection(Editor& editor, Axis axis);

// Moves each selected node up or down so that the link into its first
// linked input runs level; a node fed by another selected node moves after
// its feeder.
bool StraightenLinks(Editor& editor);
