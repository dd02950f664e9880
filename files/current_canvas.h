// The writer and the snapshot read node positions from the editor's canvas:
// its context is current meanwhile, and cleared however the reading ends.
#pragma once

#include "nodekit.h"

struct CurrentCanvas
{
    explicit CurrentCanvas(nodekit::EditorContext* context) { nodekit::SetCurrentEditor(context); }
    ~CurrentCanvas() { nodekit::SetCurrentEditor(nullptr); }
    CurrentCanvas(const CurrentCanvas&) = delete;
    CurrentCanvas& operator=(const CurrentCanvas&) = delete;
};
