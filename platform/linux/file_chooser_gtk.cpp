// The file chooser of GTK 3, run modally inside an SDL program. GTK's
// "native" chooser shows the desktop portal's dialog where a portal runs and
// GTK's own dialog otherwise.
#include "file_chooser.h"

#include "gtk_modal.h"

std::filesystem::path RunFileChooser(bool save, const std::filesystem::path& folder, const std::filesystem::path& name,
                                     SDL_Window* owner, const std::function<bool()>& quitRequested)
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
    if (save && !name.empty())
        gtk_file_chooser_set_current_name(chooser, name.c_str());
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);

    std::filesystem::path chosen;
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
    if (AwaitResponse(native, quitRequested) == GTK_RESPONSE_ACCEPT)
    {
        if (gchar* name = gtk_file_chooser_get_filename(chooser))
        {
            chosen = name;
            g_free(name);
        }
    }
    gtk_native_dialog_hide(GTK_NATIVE_DIALOG(native));
    gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(native));
    ReturnToWindow(owner);
    return chosen;
}
