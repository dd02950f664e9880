// GTK dialogs inside an SDL program. GTK starts on the first dialog; a
// dialog then runs modally until it is answered or the program is asked to
// quit, which leaves it unanswered for its caller to close as cancelled.
#pragma once

#include <functional>

#include <gtk/gtk.h>

struct SDL_Window;

// Whether GTK could start; the first call starts it.
bool GtkReady();

// Owns one GObject reference (none for null).
struct GObjectRef
{
    gpointer object;
    ~GObjectRef()
    {
        if (object)
            g_object_unref(object);
    }
    GObjectRef(const GObjectRef&) = delete;
    GObjectRef& operator=(const GObjectRef&) = delete;
};

// Runs GTK's events until the shown `dialog` (a GtkDialog or a
// GtkNativeDialog: both answer through their "response" signal) answers, or
// until `quitRequested` holds. The response, or GTK_RESPONSE_NONE on a quit.
int AwaitResponse(gpointer dialog, const std::function<bool()>& quitRequested);

// Makes a waiting AwaitResponse look at its quit request again. Safe from
// any thread, and never lost: one that is not waiting yet does not block.
void WakeModal();

// After a dialog closed: lets it really go away, then gives the keyboard back
// to `owner` and drops the key presses and text typed for it meanwhile. Key
// releases stay queued, so no key is left down.
void ReturnToWindow(SDL_Window* owner);
