// What the last frame sends to the GPU, beside a benchmark's time.
#pragma once

#include <benchmark/benchmark.h>

#include "imgui.h"

// The vertices and indices of the last rendered frame's draw data; nothing
// without a Dear ImGui context.
inline void CountDrawData(benchmark::State& state)
{
    if (!ImGui::GetCurrentContext())
        return;
    const ImDrawData* data = ImGui::GetDrawData();
    state.counters["vertices"] = data ? data->TotalVtxCount : 0;
    state.counters["indices"] = data ? data->TotalIdxCount : 0;
}
