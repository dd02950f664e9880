#pragma once

struct SDL_Window;

// Gives the window Pelmora's icon, drawn at build time in every size X11
// window managers choose from. Any time: they follow a change of it.
void SetWindowIcon(SDL_Window* window);

// Gives the X11 window Pelmora's class, "pelmora" / "Pelmora" (WM_CLASS), by
// which docks match it to the desktop entry and group its windows. Before
// the window is shown: window managers read it when it is mapped.
void SetWindowClass(SDL_Window* window);
