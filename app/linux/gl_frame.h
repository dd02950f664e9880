// The OpenGL that Dear ImGui draws with, in the window and off screen alike.
#pragma once

// Asks SDL for an OpenGL 3.0 context with 8-bit RGBA colour and neither depth
// nor stencil; before the window is created.
void RequestGlContext();

// Draws the current Dear ImGui draw data over opaque black into the viewport
// (0, 0, width, height) and waits until it is drawn.
void RenderUiFrame(int width, int height);

// Between frames: when the font atlas gained glyphs, uploads its texture again.
// Not before the first frame, which makes the first texture.
void UploadNewGlyphs();
