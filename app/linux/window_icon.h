#pragma once

struct SDL_Window;

// Gives the window Pelmora's icon.
void SetWindowIcon(SDL_Window* window);
