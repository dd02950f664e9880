// The file chooser of GTK 3, run modally inside an SDL program. GTK's
// "native" chooser shows the desktop portal's dialog where a portal runs and
// GTK's own dialog otherwise.
#include "file_chooser.h"

#include <SDL.h>
#include <gtk/gtk.h>

namespace {

// GTK starts on the first dialog, once. It must not switch the process to the
// user's locale: numbers are formatted and parsed in the C locale.
bool GtkReady()
{
    static const bool ready = [] {
        gtk_disable_setlocale();
        return gtk_init_check(nullptr, nullptr) == TRUE;
    }();
    return ready;
}

// Owns a GObject reference.
struct GObjectRef
{
    gpointer object;
    ~GObjectRef() { g_object_unref(object); }
};

// Lets the closed dialog really go away, then gives the keyboard back to our
// window and drops the key presses and text typed for us meanwhile. Key
// releases stay queued, so no key is left down.
void ReturnToWindow(SDL_Window* owner)
{
    while (gtk_events_pending())
        gtk_main_iteration_do(FALSE);
    if (owner)
    {
        SDL_RaiseWindow(owner);
        SDL_SetWindowInputFocus(owner); // raising alone does not give the focus back
    }
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_KEYDOWN);
    SDL_FlushEvent(SDL_TEXTINPUT);
}

} // namespace

std::filesystem::path RunFileChooser(bool save, const std::filesystem::path& folder, SDL_Window* owner)
{
    if (!GtkReady())
        return {};

    GtkFileChooserNative* native =
        gtk_file_chooser_native_new(save ? "Save As" : "Open", nullptr,
                                    save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
    GObjectRef nativeRef{native};
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(native);

    GtkFileFilter* filter = gtk_file_filter_new(); // the chooser takes its floating reference
    gtk_file_filter_set_name(filter, "Blend Tree Files (*.bt)");
    gtk_file_filter_add_pattern(filter, "*.bt");
    gtk_file_chooser_add_filter(chooser, filter);

    // An existing name is overwritten without asking, as on every other desktop we run on.
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, FALSE);
    // Without a folder GTK may open on "Recent", which loads in the background
    // and takes the keyboard focus from a name being typed.
    if (!folder.empty())
        gtk_file_chooser_set_current_folder(chooser, folder.c_str());
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);

    std::filesystem::path chosen;
    if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(native)) == GTK_RESPONSE_ACCEPT)
    {
        if (gchar* name = gtk_file_chooser_get_filename(chooser))
        {
            chosen = name;
            g_free(name);
        }
    }
    gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(native));
    ReturnToWindow(owner);
    return chosen;
}
