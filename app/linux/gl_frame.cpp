/*
 * Sets the attributes SDL creates its context with, draws one finished Dear ImGui frame, and
 * rebuilds the font texture after the atlas grew; the last two need a current OpenGL context.
 */
#include "gl_frame.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include "app.h"
#include "imgui.h"
#include "imgui_impl_opengl3.h"

void RequestGlContext()
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

void RenderUiFrame(int width, int height)
{
    glViewport(0, 0, width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    glFinish();
}

void UploadNewGlyphs()
{
    // Building the atlas forgot the texture it had: the renderer makes a new one.
    if (!AppUpdateFonts())
        return;
    // Destroy comes first, so that the back-end frees its old texture object before Create stores
    // a new one in its place.
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
}
