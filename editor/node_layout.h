// The frame of one node on the canvas: a coloured header row with the title,
// a column of inputs and a right-aligned column of outputs. One NodeLayout
// is reused for every node of a frame, inside NodeLayout::PushPadding and
// PopPadding: every node has the same padding, so it is set once for all.
#pragma once

#include <cstdint>

#include "imgui.h"

struct NodeLayout
{
    bool inInputPin = false;
    uint64_t currentNodeId = 0;
    ImU32 headerColor = 0;
    ImVec2 headerMin, headerMax;
    ImVec2 nodeMin, nodeMax;

    static void PushPadding();
    static void PopPadding();

    // Opens the node; false when it lies off screen with a known layout: skip
    // its contents and go straight to End.
    bool Begin(uint64_t nodeId);
    void Header(const ImVec4& color);
    void EndHeader();
    void InputPin(uint64_t pinId);
    void EndInputPin();
    // Starts the output column beside the inputs.
    void OutputColumn();
    // `pad` pushes a shorter label right, so every output icon meets the right edge.
    void OutputPin(uint64_t pinId, float pad);
    void EndOutputPin();
    // Closes the node and paints its header band beneath the title.
    void End();

private:
    bool drawn_ = false; // the contents were laid out this frame
};
