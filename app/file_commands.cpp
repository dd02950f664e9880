#include "file_commands.h"

#include <algorithm>
#include <exception>
#include <string>
#include <system_error>

#include "blend_file.h"
#include "edit_commands.h"
#include "editor.h"
#include "history.h"
#include "imgui.h"
#include "merge_resolver.h"
#include "shell.h"
#include "shell_state.h"
#include "time_text.h"

namespace fs = std::filesystem;

namespace {

// The path as the status line shows it: whole, with forward slashes, in UTF-8.
std::string DisplayPath(const fs::path& path)
{
    std::string text = path.generic_u8string();
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

bool QuitRequested()
{
    const Platform& platform = CurrentPlatform();
    return platform.quitRequested && platform.quitRequested();
}

// No box opens once the program is quitting: nobody would be there to close it.
void ShowError(const std::string& text)
{
    if (CurrentPlatform().showError && !QuitRequested())
        CurrentPlatform().showError(text);
}

FileResult WriteFile(const fs::path& path, const std::string& bytes)
{
    const Platform& platform = CurrentPlatform();
    return platform.writeFile ? platform.writeFile(path, bytes) : ReplaceFileContents(path, bytes);
}

// Dialogs start in the document's folder, or in the working directory.
fs::path StartFolder()
{
    std::error_code error;
    if (!currentPath.empty())
    {
        const fs::path folder = fs::absolute(currentPath, error).parent_path();
        if (!error && fs::is_directory(folder, error))
            return folder;
    }
    return fs::current_path(error);
}

// A dialog closed by a quit request is a cancel, whatever it returned.
fs::path ShowFileDialog(bool save)
{
    const Platform& platform = CurrentPlatform();
    if (!platform.showFileDialog || QuitRequested())
        return fs::path();
    // Saving, the document's own name is offered.
    fs::path chosen = platform.showFileDialog(save, StartFolder(), save ? currentPath.filename() : fs::path());
    return QuitRequested() ? fs::path() : chosen;
}

// Reads `path` into the editor, with the merge conflicts the file records,
// and tells the user of a failure; the caller tells of success.
// `bytes` receives the file as read.
LoadResult ReadReportingFailure(const fs::path& path, std::string& bytes)
{
    if (!editor)
        return LoadResult::CannotOpen;
    const LoadOutcome outcome = ReadBlendGraph(*editor, path, bytes);
    if (outcome.result == LoadResult::Loaded)
    {
        SetDocumentConflicts(ConflictsOfLoadedFile(*editor, bytes));
        return outcome.result;
    }
    if (outcome.result == LoadResult::Failed)
        SetDocumentConflicts(nullptr);
    // Out of memory, the reader gave the nodes back: their places too. The
    // step that ended before this load holds them.
    if (outcome.reason == kOutOfMemory)
        editor->history->PutBackPlaces(*editor);
    ShowError(outcome.message);
    if (outcome.result == LoadResult::Failed)
    {
        // The editor already holds the default graph: it is a new, untitled document.
        currentPath.clear();
        statusText.clear();
        NoteGraphSaved(CurrentShell().copies, BlendGraphText(*editor));
    }
    return outcome.result;
}

LoadResult LoadAndReport(const fs::path& path)
{
    const std::string shown = DisplayPath(path); // `path` may be the document path, emptied on failure
    std::string bytes;
    const LoadResult result = ReadReportingFailure(path, bytes);
    if (result == LoadResult::Loaded)
    {
        statusText = "Loaded " + shown + " at " + TimeOfDayText();
        NoteGraphSaved(CurrentShell().copies, bytes);
    }
    return result;
}

// A file the user chose becomes the document, as a step Undo takes back. If
// it cannot even be read, the old document stays, so the next Save does not
// overwrite the unreadable file with the graph still on screen.
void OpenDocument(const fs::path& chosen)
{
    ReplaceDocument("Open " + chosen.filename().u8string(), [&] {
        const fs::path previous = currentPath;
        currentPath = chosen;
        const LoadResult result = LoadAndReport(currentPath);
        if (result == LoadResult::CannotOpen || result == LoadResult::CannotParse)
            currentPath = previous;
    });
}

} // namespace

fs::path WithBlendExtension(fs::path chosen)
{
    return chosen.replace_extension(".bt");
}

void LoadBlendGraph(const fs::path& path)
{
    LoadAndReport(path);
}

void SaveBlendGraph(const fs::path& path)
{
    if (!editor)
        return;
    // What is on screen is saved: a number still being typed in a field too.
    editor->SettleEdits();
    FileResult saved;
    std::string text;
    try
    {
        text = DocumentText(*editor, DocumentConflicts().get());
        saved = WriteFile(path, text);
    }
    catch (const std::bad_alloc&)
    {
        saved = FileFailure(kOutOfMemory); // while building the text: nothing was written
    }
    catch (const std::exception& error)
    {
        saved = FileFailure(error.what());
    }
    if (!saved)
    {
        ShowError("Failed to save file.\n" + path.u8string() + ": " + saved.reason);
        return;
    }
    statusText = "Saved " + DisplayPath(path) + " at " + TimeOfDayText();
    NoteGraphSaved(CurrentShell().copies, text);
    if (editor->history)
        editor->history->MarkSaved();
}

void OpenCommand()
{
    if (QuitRequested())
        return;
    const fs::path chosen = ShowFileDialog(false);
    if (!chosen.empty())
        OpenDocument(chosen);
}

void SaveCommand(bool saveAs)
{
    if (QuitRequested())
        return;
    if (currentPath.empty() || saveAs)
    {
        const fs::path chosen = ShowFileDialog(true);
        if (chosen.empty())
            return;
        // Kept even when the save fails: the next Save tries the same name without asking.
        currentPath = WithBlendExtension(chosen);
    }
    SaveBlendGraph(currentPath);
}

void RecoverLastSession()
{
    const RecoveryCopy copy = FindRecoveryCopy(CurrentShell().copies);
    if (copy.graph.empty())
        return;
    // As opening a file: a step Undo takes back, the old document with it.
    bool loaded = false;
    ReplaceDocument("Recover Last Session", [&] {
        std::string bytes;
        if (ReadReportingFailure(copy.graph, bytes) != LoadResult::Loaded)
            return;
        loaded = true;
        currentPath.clear();
        statusText = "Recovered " + DisplayPath(copy.document.empty() ? copy.graph : copy.document) + " at " +
                     TimeOfDayText();
    });
    TakeOverRecoveryCopy(CurrentShell().copies, copy, loaded, editor.get());
    // The recovered work is in no file of its own yet.
    if (loaded && editor && editor->history)
        editor->history->ForgetSaved();
}

void HandleFileRequests()
{
    if (!pendingOpenPath.empty() && !QuitRequested())
    {
        const fs::path pending = pendingOpenPath;
        pendingOpenPath.clear();
        OpenDocument(pending);
    }
}

void NewCommand()
{
    ReplaceDocument("New", [] {
        if (editor)
        {
            editor->ResetGraph();
            NoteGraphSaved(CurrentShell().copies, BlendGraphText(*editor));
        }
        currentPath.clear();
        statusText.clear();
        SetDocumentConflicts(nullptr);
    });
}

void SaveDocumentCommand() { SaveCommand(false); }
void SaveAsCommand() { SaveCommand(true); }

void QuitCommand()
{
    if (CurrentPlatform().closeWindow)
        CurrentPlatform().closeWindow();
}

std::string WindowTitle()
{
    const bool changed = editor && editor->history && editor->history->Modified();
    const std::string name = currentPath.empty() ? std::string("Untitled") : currentPath.filename().u8string();
    return (changed ? "*" : "") + name + " - Pelmora";
}
