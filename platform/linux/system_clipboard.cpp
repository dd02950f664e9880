#include "system_clipboard.h"

#include <gtk/gtk.h>

#include "gtk_modal.h"

namespace {

GtkClipboard* Clipboard() { return gtk_clipboard_get(GDK_SELECTION_CLIPBOARD); }

} // namespace

SystemClipboard::~SystemClipboard()
{
    if (ownerChange_)
        g_signal_handler_disconnect(Clipboard(), ownerChange_);
    if (offering_)
        gtk_clipboard_clear(Clipboard()); // its callbacks name this object
}

void SystemClipboard::Install(ImGuiIO& io)
{
    if (!GtkReady())
        return;
    io.ClipboardUserData = this;
    io.GetClipboardTextFn = Get;
    io.SetClipboardTextFn = Set;
    installed_ = true;
    changes_ = 1;
    ownerChange_ = g_signal_connect(Clipboard(), "owner-change", G_CALLBACK(+[](GtkClipboard*, GdkEvent*, gpointer self) {
                                        ++static_cast<SystemClipboard*>(self)->changes_;
                                    }),
                                    this);
}

void SystemClipboard::Serve()
{
    if (!installed_)
        return;
    // Each piece of a large transfer waits for the other program to take the
    // one before: take every answer that has come, but never wait for one.
    for (int i = 0; i < 10000 && g_main_context_pending(nullptr); ++i)
        g_main_context_iteration(nullptr, FALSE);
}

// Waits for the owner's answer, in pieces when it is large; GTK gives up on
// an owner that stops answering.
const char* SystemClipboard::Get(void* self)
{
    SystemClipboard& clipboard = *static_cast<SystemClipboard*>(self);
    gchar* text = gtk_clipboard_wait_for_text(Clipboard());
    if (!text)
        return nullptr;
    clipboard.pasted_ = text;
    g_free(text);
    return clipboard.pasted_.c_str();
}

// Offered as text in every form GTK knows, until another program takes the
// clipboard: GTK then says so, and there is nothing left to serve.
void SystemClipboard::Set(void* self, const char* text)
{
    SystemClipboard& clipboard = *static_cast<SystemClipboard*>(self);
    GtkTargetList* list = gtk_target_list_new(nullptr, 0);
    gtk_target_list_add_text_targets(list, 0);
    int count = 0;
    GtkTargetEntry* targets = gtk_target_table_new_from_list(list, &count);
    gtk_target_list_unref(list);
    const auto give = +[](GtkClipboard*, GtkSelectionData* selection, guint, gpointer owner) {
        const std::string& offered = static_cast<SystemClipboard*>(owner)->offered_;
        gtk_selection_data_set_text(selection, offered.c_str(), static_cast<gint>(offered.size()));
    };
    const auto taken = +[](GtkClipboard*, gpointer owner) {
        SystemClipboard& ours = *static_cast<SystemClipboard*>(owner);
        ours.offering_ = false;
        ours.offered_.clear();
        ours.offered_.shrink_to_fit();
    };
    // The old offer is cleared (taken) before the new one is made.
    if (gtk_clipboard_set_with_data(Clipboard(), targets, static_cast<guint>(count), give, taken, &clipboard))
    {
        clipboard.offered_ = text;
        clipboard.offering_ = true;
    }
    gtk_target_table_free(targets, count);
    ++clipboard.changes_;
}

int SystemClipboard::BoundedWait(int milliseconds) const
{
    if (!offering_ || (milliseconds >= 0 && milliseconds <= kServeInterval))
        return milliseconds;
    return kServeInterval; // also in place of waiting for ever
}
