#include "graph_problems.h"

#include <cmath>

#include "editor.h"
#include "history.h"
#include "imgui.h"
#include "lint.h"

namespace {

uint64_t Mix(uint64_t hash, uint64_t value)
{
    value *= 0x9E3779B97F4A7C15ull;
    value ^= value >> 29;
    return hash * 0x100000001B3ull + value;
}

// Every change to the graph counts, and so does every step taken or taken
// back: a move (which the reasons' positions follow) is one.
uint64_t Fingerprint(const Editor& editor)
{
    uint64_t hash = Mix(editor.StructureRevision(), editor.nodes.size());
    if (editor.history)
        hash = Mix(Mix(hash, editor.history->UndoCount()), editor.history->StepCount());
    return hash;
}

// A large graph is checked once it has been left alone for a moment, with
// no button held: checking 100,000 nodes takes longer than a frame, and done
// after every edit and every step of a drag it would stall them all.
constexpr size_t kQuietCheckNodes = 20000;
constexpr double kQuietSeconds = 0.3;

} // namespace

std::chrono::milliseconds UntilProblemCheck(const Editor& editor)
{
    const Editor::ProblemMarkers& problems = editor.problems;
    if (!problems.waiting || !ImGui::GetCurrentContext())
        return std::chrono::milliseconds::max();
    const double left = problems.waitingSince + kQuietSeconds - ImGui::GetTime();
    return std::chrono::milliseconds(left > 0 ? static_cast<int64_t>(std::ceil(left * 1000.0)) : 0);
}

void RefreshGraphProblems(Editor& editor)
{
    Editor::ProblemMarkers& problems = editor.problems;
    const uint64_t fingerprint = Fingerprint(editor);
    if (problems.found && fingerprint == problems.fingerprint)
    {
        problems.waiting = false;
        return;
    }
    // Without a UI (a tool, a test of the check itself) there is nobody to wait for.
    if (editor.nodes.size() >= kQuietCheckNodes && ImGui::GetCurrentContext())
    {
        // A held button is a gesture going on: the moment starts when it ends.
        if (!problems.waiting || problems.waitingFor != fingerprint || ImGui::IsAnyMouseDown())
        {
            problems.waiting = true;
            problems.waitingSince = ImGui::GetTime();
            problems.waitingFor = fingerprint;
        }
        if (ImGui::GetTime() - problems.waitingSince < kQuietSeconds)
            return;
    }
    problems.waiting = false;
    problems.reasons.clear();
    problems.list.clear();
    const std::vector<GraphProblem> found = LintGraph(editor);
    for (const GraphProblem& problem : found)
    {
        problems.list.push_back({problem.level == ProblemLevel::Error, problem.nodes.empty() ? 0 : problem.nodes.front(),
                                 problem.reason});
        for (uint64_t node : problem.nodes)
        {
            std::string& reasons = problems.reasons[node];
            if (!reasons.empty())
                reasons += '\n';
            reasons += (problem.level == ProblemLevel::Error ? "Error: " : "Warning: ") + problem.reason;
        }
    }
    problems.count = found.size();
    problems.fingerprint = fingerprint;
    problems.found = true;
}

std::string ProblemCountText(size_t count)
{
    if (count == 0)
        return {};
    return std::to_string(count) + (count == 1 ? " problem" : " problems");
}
