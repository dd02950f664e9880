/*
 * Draws a blend graph into a PNG with no window loop: it sets up a Dear ImGui context, loads the
 * graph into the shared editor, runs the UI frames DrawGraphPicture asks for, draws the last of
 * them with OpenGL and reads the colour buffer back. An OpenGL context must already be current. A
 * failure to load, encode or write puts a message on err and returns 1.
 */
#include "picture_file.h"

#ifdef _WIN32
#include <windows.h>
#endif
#include <GL/gl.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "app.h"
#include "blend_file.h"
#include "editor.h"
#include "graph_picture.h"
#include "imgui.h"
#include "imgui_impl_opengl3.h"
#include "png_image.h"
#include "shell.h"
#include "ui_frame.h"

namespace {

struct UiContext
{
    UiContext()
    {
        ImGui::CreateContext();
        ImGui_ImplOpenGL3_Init(nullptr);
    }
    ~UiContext()
    {
        // Comes first, while the context and its OpenGL backend still exist; the backend then goes
        // before the context that holds its state.
        AppShutdown();
        ImGui_ImplOpenGL3_Shutdown();
        ImGui::DestroyContext();
    }
};

// The colour buffer, top row first, opaque.
std::vector<uint8_t> ReadPixels(int width, int height)
{
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> bottomUp(row * static_cast<size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> pixels(bottomUp.size());
    // OpenGL hands over the bottom row first, so the rows are turned over: at height 3, row 0 is
    // copied from row 2.
    for (int y = 0; y < height; ++y)
        std::memcpy(&pixels[row * static_cast<size_t>(y)], &bottomUp[row * static_cast<size_t>(height - 1 - y)], row);
    for (size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255;
    return pixels;
}

} // namespace

int WritePictureFile(const CommandLine& request, Platform desktop, std::ostream& err)
{
    const std::string& file = request.files.front();
    const int width = request.width, height = request.height;

    Shell shell; // outlives the UI context it is hung on
    UiContext ui;
    desktop.showError = [&err](const std::string& text) { err << "pelmora: " << text << '\n'; };
    desktop.showFileDialog = nullptr;
    desktop.stateFolder = nullptr; // a picture is no session: no recovery copy is kept, moved or told of
    ImGuiIO& io = ImGui::GetIO();
    AttachShell(io, shell);
    shell.platform = std::move(desktop);
    AppInit(io);
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));

    const LoadOutcome outcome = ReadBlendGraph(*editor, ArgumentPath(file));
    if (outcome.result != LoadResult::Loaded)
    {
        err << file << ": " << outcome.message << '\n';
        return 1;
    }

    DrawGraphPicture(*editor, fontCanvas, [&](const std::function<void()>& body) {
        // A fixed step, as no clock drives these frames; Dear ImGui wants a time above zero
        // between frames.
        io.DeltaTime = 1.0f / 60.0f;
        UploadNewGlyphs();
        ImGui_ImplOpenGL3_NewFrame();
        ImGui::NewFrame();
        body();
        ImGui::Render();
    });
    // Takes the draw data of the latest ImGui::Render, so earlier frames leave nothing in the
    // picture.
    RenderUiFrame(width, height);

    const std::vector<uint8_t> pixels = ReadPixels(width, height);
    const std::string png = EncodePng(pixels.data(), width, height);
    // An empty string means the encoding failed; the output file is then not touched.
    const FileResult written = png.empty() ? FileFailure("the picture could not be encoded")
                                           : ReplaceFileContents(ArgumentPath(request.output), png);
    if (!written)
    {
        err << "pelmora: cannot write " << request.output << ": " << written.reason << '\n';
        return 1;
    }
    return 0;
}
