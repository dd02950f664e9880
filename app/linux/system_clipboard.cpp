#include "system_clipboard.h"

#include <gtk/gtk.h>

#include "gtk_modal.h"

void SystemClipboard::Install(ImGuiIO& io)
{
    if (!GtkReady())
        return;
    io.ClipboardUserData = this;
    io.GetClipboardTextFn = Get;
    io.SetClipboardTextFn = Set;
    installed_ = true;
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
    gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    if (!text)
        return nullptr;
    clipboard.pasted_ = text;
    g_free(text);
    return clipboard.pasted_.c_str();
}

void SystemClipboard::Set(void* self, const char* text)
{
    gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), text, -1);
    static_cast<SystemClipboard*>(self)->offering_ = true;
}

int SystemClipboard::BoundedWait(int milliseconds) const
{
    if (!offering_ || (milliseconds >= 0 && milliseconds <= kServeInterval))
        return milliseconds;
    return kServeInterval; // also in place of waiting for ever
}
