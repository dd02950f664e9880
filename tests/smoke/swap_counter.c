/* Counts the frames a program shows: preloaded, it wraps SDL_GL_SwapWindow
   and writes the count so far into the file $SWAP_COUNT_FILE after each swap. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

void SDL_GL_SwapWindow(void* window)
{
    static void (*real)(void*);
    static unsigned long swaps;
    if (!real)
        real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    real(window);
    ++swaps;
    const char* path = getenv("SWAP_COUNT_FILE");
    FILE* file = path ? fopen(path, "w") : NULL;
    if (file)
    {
        fprintf(file, "%lu\n", swaps);
        fclose(file);
    }
}
