/*
 * Draws finished Dear ImGui draw data with OpenGL and renews the font texture when the app reports
 * a changed atlas. ImGui::Render must have run before RenderUiFrame.
 */
#include "ui_frame.h"

#ifdef _WIN32
#include <windows.h>
#endif
#include <GL/gl.h>

#include "app.h"
#include "imgui.h"
#include "imgui_impl_opengl3.h"

void RenderUiFrame(int width, int height)
{
    glViewport(0, 0, width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    glFinish();
}

void UploadFontsTexture()
{
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
}

void UploadNewGlyphs()
{
    if (AppUpdateFonts())
        UploadFontsTexture();
}
