#include "gtk_modal.h"

#include <SDL.h>

namespace {

struct Answer
{
    int response = GTK_RESPONSE_NONE;
    bool given = false;
};

void OnResponse(gpointer, gint response, gpointer data)
{
    Answer* answer = static_cast<Answer*>(data);
    answer->response = response;
    answer->given = true;
}

} // namespace

// It must not switch the process to the user's locale: numbers are formatted
// and parsed in the C locale.
bool GtkReady()
{
    static const bool ready = [] {
        gtk_disable_setlocale();
        return gtk_init_check(nullptr, nullptr) == TRUE;
    }();
    return ready;
}

// Our own loop rather than gtk_dialog_run or gtk_native_dialog_run: a quit
// request from another thread only has to wake the default main context,
// whether or not the loop has started waiting yet.
int AwaitResponse(gpointer dialog, const std::function<bool()>& quitRequested)
{
    Answer answer;
    const gulong handler = g_signal_connect(dialog, "response", G_CALLBACK(OnResponse), &answer);
    while (!answer.given && !(quitRequested && quitRequested()))
        g_main_context_iteration(nullptr, TRUE);
    g_signal_handler_disconnect(dialog, handler);
    return answer.given ? answer.response : GTK_RESPONSE_NONE;
}

void WakeModal()
{
    g_main_context_wakeup(g_main_context_default());
}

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
