/*
 * Draws a graph without showing a window, by stacking three resources that each need the one
 * before: a hidden window with its device context, an OpenGL context current on it, and a
 * framebuffer object of the requested size. Each constructor records failure in a member instead
 * of throwing, and RenderGraphPicture checks that member before it goes on. WritePictureFile runs
 * last, while the context is current and the framebuffer bound. Leaving the function at any point
 * releases whatever was made.
 */
#include "render_picture.h"

#include <windows.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <ostream>
#include <string>

#include "desktop.h"
#include "picture_file.h"
#include "pixel_format.h"

namespace {

// Returns the exit code as well, so a caller can report and leave in one statement.
int Fail(std::ostream& err, const std::string& what)
{
    err << "pelmora: cannot draw off screen: " << what << '\n';
    return 1;
}

// Each resource is released in reverse order of creation.
struct HiddenWindow
{
    HWND window = nullptr;
    HDC dc = nullptr;
    HiddenWindow()
    {
        // Never shown, so a plain system class serves: the picture goes to a
        // framebuffer object, and the window only carries the pixel format.
        window = CreateWindowExW(0, L"STATIC", L"Pelmora", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        if (window)
            dc = GetDC(window);
    }
    ~HiddenWindow()
    {
        if (dc)
            ReleaseDC(window, dc);
        if (window)
            DestroyWindow(window);
    }
};

// Holds a context only if it is also current: `context` stays null when any step fails.
struct GlContext
{
    HGLRC context = nullptr;
    GlContext(HWND window, HDC dc)
    {
        // The pixel format belongs to the window, so setting it through another device context
        // serves `dc` too. It must be set before wglCreateContext.
        if (SetPixelFormatOf(window))
            context = wglCreateContext(dc);
        if (context && !wglMakeCurrent(dc, context))
        {
            wglDeleteContext(context);
            context = nullptr;
        }
    }
    ~GlContext()
    {
        if (!context)
            return;
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(context);
    }
};

// An OpenGL call WGL hands out, once a context is current. The detour through
// void (*)() is the cast between function types that says it means it.
template <typename Function>
Function GlFunction(const char* name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(wglGetProcAddress(name)));
}

// The framebuffer object the picture is drawn into, bound while it lives.
struct PictureBuffer
{
    // These initialisers run before the constructor's body and need a current context, without
    // which wglGetProcAddress returns null.
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers =
        GlFunction<PFNGLGENFRAMEBUFFERSPROC>("glGenFramebuffers");
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer =
        GlFunction<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer");
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers =
        GlFunction<PFNGLDELETEFRAMEBUFFERSPROC>("glDeleteFramebuffers");
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers =
        GlFunction<PFNGLGENRENDERBUFFERSPROC>("glGenRenderbuffers");
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer =
        GlFunction<PFNGLBINDRENDERBUFFERPROC>("glBindRenderbuffer");
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers =
        GlFunction<PFNGLDELETERENDERBUFFERSPROC>("glDeleteRenderbuffers");
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage =
        GlFunction<PFNGLRENDERBUFFERSTORAGEPROC>("glRenderbufferStorage");
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer =
        GlFunction<PFNGLFRAMEBUFFERRENDERBUFFERPROC>("glFramebufferRenderbuffer");
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus =
        GlFunction<PFNGLCHECKFRAMEBUFFERSTATUSPROC>("glCheckFramebufferStatus");
    GLuint framebuffer = 0, colour = 0;
    bool complete = false;

    PictureBuffer(int width, int height)
    {
        // One missing function ends the set-up with `complete` false and both names zero.
        if (!genFramebuffers || !bindFramebuffer || !deleteFramebuffers || !genRenderbuffers || !bindRenderbuffer ||
            !deleteRenderbuffers || !renderbufferStorage || !framebufferRenderbuffer || !checkFramebufferStatus)
            return;
        genRenderbuffers(1, &colour);
        bindRenderbuffer(GL_RENDERBUFFER, colour);
        renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        genFramebuffers(1, &framebuffer);
        bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        // A size the driver refuses leaves the renderbuffer without storage, and it shows here as
        // an incomplete framebuffer.
        complete = checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    ~PictureBuffer()
    {
        // A name other than zero proves that the functions were loaded, so the pointers need no
        // check of their own.
        if (framebuffer)
        {
            bindFramebuffer(GL_FRAMEBUFFER, 0);
            deleteFramebuffers(1, &framebuffer);
        }
        if (colour)
            deleteRenderbuffers(1, &colour);
    }
};

} // namespace

int RenderGraphPicture(const CommandLine& request, std::ostream& err)
{
    // The order of these three locals matters: they are destroyed in reverse, so the framebuffer
    // goes while its context is still current, and the context before its window.
    const HiddenWindow window;
    if (!window.dc)
        return Fail(err, "no window for OpenGL");
    const GlContext gl(window.window, window.dc);
    if (!gl.context)
        return Fail(err, "no OpenGL context through WGL");
    const PictureBuffer picture(request.width, request.height);
    if (!picture.complete)
        return Fail(err, "no OpenGL 3 framebuffer of " + std::to_string(request.width) + "x" +
                             std::to_string(request.height) + " pixels");
    return WritePictureFile(request, MakeDesktopPlatform(), err);
}
