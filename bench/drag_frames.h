// The frames of a drag: a node taken by `grip` (screen) and moved 50 px to
// the right and back, one move a benchmark iteration; the button is still
// down at the end. `follows` says whether the node went along.
#pragma once

#define IMGUI_DEFINE_MATH_OPERATORS
#include <benchmark/benchmark.h>

#include "imgui.h"

template <typename Scene, typename Follows>
void DragBackAndForth(benchmark::State& state, Scene& scene, ImVec2 grip, Follows&& follows)
{
    scene.ui.MouseMove(grip);
    scene.Frame();
    scene.ui.MouseDown();
    scene.Frame();
    scene.ui.MouseMove(grip + ImVec2(50, 0));
    scene.Frame();
    if (!follows())
    {
        state.SkipWithError("the node does not follow the mouse");
        return;
    }
    bool away = true;
    for (auto _ : state)
    {
        away = !away;
        scene.ui.MouseMove(away ? grip + ImVec2(50, 0) : grip);
        scene.Frame();
    }
}
