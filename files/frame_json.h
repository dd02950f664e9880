// Frames in a blend-tree file: the optional top-level member "frames", an
// array of {"color":[r,g,b],"pos":[x,y],"size":[w,h],"title":"..."}, written
// only when the graph has a frame. Readers that know nothing of frames read
// "nodes" and nothing else, so such a file is its nodes to them.
#pragma once

#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "imgui.h"

class Editor;
struct GraphFrame;

// One frame's object, and the frame an object holds: wrong types raise the
// JSON library's errors, values no frame can hold LoadError.
nlohmann::json FrameJson(const GraphFrame& frame);
GraphFrame FrameFromJson(const nlohmann::json& object);
// A frame's "color", [r,g,b], and back (null: the first of FrameColors).
nlohmann::json FrameColorJson(ImU32 color);
ImU32 FrameColorFromJson(const nlohmann::json& color);
// The "frames" value of a document: null when there is no frame.
nlohmann::json FramesDocument(const std::vector<GraphFrame>& frames);
// Appends the frames of a "frames" value (missing: null) to the editor, each
// with the next id. An array holds frames, and so do an object's member
// values, as with "nodes"; elements that are not objects are skipped. Wrong
// types raise the JSON library's errors, values no frame can hold LoadError.
void ReadFrames(Editor& editor, const nlohmann::json& frames);
