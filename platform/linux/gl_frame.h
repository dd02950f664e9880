// The OpenGL context SDL makes, for the window and off screen alike.
#pragma once

// Asks SDL for an OpenGL 3.0 context with 8-bit RGBA colour and neither depth
// nor stencil; before the window is created.
void RequestGlContext();
