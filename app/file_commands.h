// The File menu's commands and a pending file to open: everything by
// which the user asks for file work, and how its outcome is told (the status
// line on success, an "Error" box on failure). Their keys are in the
// shortcut table (shortcut_table.h).
#pragma once

#include <filesystem>
#include <string>

// Once per frame, right after the main window opens: the pending file.
void HandleFileRequests();

// "New": the default graph as a new, untitled document, a step Undo takes back.
void NewCommand();
// Asks for a file and opens it.
void OpenCommand();
// Saves to the document's path; asks for one first when untitled or for `saveAs`.
void SaveCommand(bool saveAs);
void SaveDocumentCommand(); // "Save"
void SaveAsCommand();       // "Save As..."
// "Quit": closes the window, as its close button does.
void QuitCommand();
// The window's title: the document's file name ("walk.bt", "Untitled"), a
// "*" before it while the graph differs from the file, then " - Pelmora".
std::string WindowTitle();
// Replaces the graph with the recovery copy (recovery_copy.h) as a new,
// untitled document, reported as "Recovered {} at {}" with the path of the
// document the copy was taken from (the copy's own path when that was
// untitled). A copy that cannot be read is reported as a file that cannot be.
void RecoverLastSession();

// Replaces the graph with the file at `path` (the document path) and reports.
// When the file cannot be read as a blend tree after all, the document becomes untitled.
void LoadBlendGraph(const std::filesystem::path& path);
// Writes the graph to `path` (the document path) and reports. Nothing on disk
// changes unless the whole file was written.
void SaveBlendGraph(const std::filesystem::path& path);

// The name a chosen save path takes: its extension replaced by ".bt".
std::filesystem::path WithBlendExtension(std::filesystem::path chosen);
