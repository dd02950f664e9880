// The graph as a picture: the canvas alone, filling the display, drawn by the
// window's own code and framed as the F key frames it. The platform supplies
// the frames (and whatever they are drawn into).
#pragma once

#include <functional>

#include "imgui.h"

class Editor;

// One Dear ImGui frame around `body`: NewFrame, body, Render.
using FrameRunner = std::function<void(const std::function<void()>& body)>;

// Runs frames of the canvas of `editor`, in `font`, until every node has been
// laid out (the canvas measures off-screen nodes a batch per frame, and
// framing needs their sizes), frames every node, and runs the frames the view
// needs to settle. The draw data of the last frame is the picture.
void DrawGraphPicture(Editor& editor, ImFont* font, const FrameRunner& runFrame);
