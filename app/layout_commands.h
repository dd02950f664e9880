// The commands that keep a big tree readable: Node > Arrange (Ctrl+L), the
// Align items and Straighten Links, Node > Add Frame (Ctrl+G); and in the
// Edit menu Select Upstream (U), Select Downstream (D), Select Linked (L)
// and Frame Selection (F, which the canvas itself answers).
#pragma once


void ArrangeCommand();
void AddFrameCommand();
void SelectUpstreamCommand();
void SelectDownstreamCommand();
void SelectLinkedCommand();
void FrameSelectionCommand();
