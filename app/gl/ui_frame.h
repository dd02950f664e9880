// A frame of the UI drawn with OpenGL, in the window and off screen alike.
#pragma once

// Draws the current Dear ImGui draw data over opaque black into the viewport
// (0, 0, width, height) of the current framebuffer and waits until it is drawn.
void RenderUiFrame(int width, int height);
