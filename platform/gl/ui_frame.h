// A frame of the UI drawn with OpenGL, in the window and off screen alike.
#pragma once

// Draws the current Dear ImGui draw data over opaque black into the viewport
// (0, 0, width, height) of the current framebuffer and waits until it is drawn.
void RenderUiFrame(int width, int height);

// Between frames: the font atlas was built again, which forgot its texture:
// uploads it anew. Not before the first frame, which makes the first texture.
void UploadFontsTexture();
// The same when the last frame met characters the atlas lacked (AppUpdateFonts).
void UploadNewGlyphs();
