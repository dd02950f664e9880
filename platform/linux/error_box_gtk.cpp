// The "Error" box drawn by GTK, like the file chooser: SDL's own box runs in
// a child process out of reach of a quit request, and would keep the
// program waiting for a person to press OK.
#include "error_box.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <gdk/gdkx.h>

#include "gtk_modal.h"

namespace {

// Our SDL window as GDK knows it, so the box belongs to it (the window
// manager keeps it above and centres it there); null when not on X11.
GdkWindow* ForeignWindow(GtkWidget* box, SDL_Window* owner)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    GdkDisplay* display = gtk_widget_get_display(box);
    if (!owner || !SDL_GetWindowWMInfo(owner, &info) || info.subsystem != SDL_SYSWM_X11 ||
        !GDK_IS_X11_DISPLAY(display))
        return nullptr;
    return gdk_x11_window_foreign_new_for_display(display, info.info.x11.window);
}

} // namespace

bool RunErrorBox(const std::string& text, SDL_Window* owner, const std::function<bool()>& quitRequested)
{
    if (!GtkReady())
        return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Error", text.c_str(), owner) == 0;

    GtkWidget* box =
        gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s", text.c_str());
    const GObjectRef boxRef{g_object_ref(box)}; // still ours after its close button destroyed it
    gtk_window_set_title(GTK_WINDOW(box), "Error");
    gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
    gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_OK); // Return presses OK
    const GObjectRef parent{ForeignWindow(box, owner)};
    if (parent.object)
    {
        gtk_widget_realize(box);
        gdk_window_set_transient_for(gtk_widget_get_window(box), GDK_WINDOW(parent.object));
    }
    gtk_widget_show(box);
    AwaitResponse(box, quitRequested);
    gtk_widget_destroy(box);
    ReturnToWindow(owner);
    return true;
}
