// The File menu, the Ctrl+S / Ctrl+O shortcuts and a pending file to open:
// everything by which the user asks for file work, and how its outcome is told
// (the status line on success, an "Error" box on failure).
#pragma once

#include <filesystem>

// Once per frame, right after the main window opens: the pending file first, then the shortcuts.
void HandleFileRequests();
// Inside the menu bar: "New", "Open...", "Save", "Save As...", then "Recover Last Session...".
void ShowFileMenu();

// Asks for a file and opens it.
void OpenCommand();
// Saves to the document's path; asks for one first when untitled or for `saveAs`.
void SaveCommand(bool saveAs);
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
