// Makes an editor's canvas context the kit's current one for a scope.
#pragma once

#include "nodekit.h"

// Puts back whatever was current before, so a caller that had it current keeps it.
class CurrentCanvas
{
public:
    explicit CurrentCanvas(nodekit::EditorContext* context) : previous_(nodekit::GetCurrentEditor())
    {
        nodekit::SetCurrentEditor(context);
    }
    ~CurrentCanvas() { nodekit::SetCurrentEditor(previous_); }
    CurrentCanvas(const CurrentCanvas&) = delete;
    CurrentCanvas& operator=(const CurrentCanvas&) = delete;

private:
    nodekit::EditorContext* previous_;
};
