#include "frames.h"

#include <cstdio>

#include "tree.h"

namespace {

std::string Quoted(const std::string& title) { return LiteralText(TreeLiteral(title)); }

std::string SizeText(ImVec2 size) { return NumberText(size.x) + "x" + NumberText(size.y); }

std::string ColorText(ImU32 color)
{
    char text[8];
    std::snprintf(text, sizeof(text), "#%02x%02x%02x", (color >> IM_COL32_R_SHIFT) & 0xFF,
                  (color >> IM_COL32_G_SHIFT) & 0xFF, (color >> IM_COL32_B_SHIFT) & 0xFF);
    return text;
}

bool SamePlace(ImVec2 a, ImVec2 b) { return a.x == b.x && a.y == b.y; }

// One thing a frame holds, for the three-way merge.
template <typename T, typename Same>
bool Merge3(const T& base, const T& ours, const T& theirs, Same same, T& merged)
{
    if (same(ours, theirs) || same(theirs, base))
        merged = ours;
    else if (same(ours, base))
        merged = theirs;
    else
        return false;
    return true;
}

} // namespace

std::string FrameLine(const GraphFrame& frame)
{
    return "frame " + Quoted(frame.title) + " at " + PositionText(frame.position) + " size " + SizeText(frame.size) +
           " colour " + ColorText(frame.color);
}

std::string FramesText(const std::vector<GraphFrame>& frames)
{
    std::string text;
    for (const GraphFrame& frame : frames)
        text += FrameLine(frame) + '\n';
    return text;
}

std::vector<int> MatchFrames(const std::vector<GraphFrame>& older, const std::vector<GraphFrame>& newer)
{
    std::vector<int> newOf(older.size(), -1);
    std::vector<bool> taken(newer.size(), false);
    auto round = [&](auto same) {
        for (size_t o = 0; o < older.size(); ++o)
            for (size_t n = 0; newOf[o] < 0 && n < newer.size(); ++n)
                if (!taken[n] && same(older[o], newer[n]))
                {
                    newOf[o] = static_cast<int>(n);
                    taken[n] = true;
                }
    };
    round([](const GraphFrame& a, const GraphFrame& b) { return SameFrame(a, b); });
    round([](const GraphFrame& a, const GraphFrame& b) { return a.title == b.title; });
    round([](const GraphFrame& a, const GraphFrame& b) {
        return SamePlace(a.position, b.position) && SamePlace(a.size, b.size);
    });
    return newOf;
}

void DiffFrames(const std::vector<GraphFrame>& older, const std::vector<GraphFrame>& newer,
                std::vector<std::string>& lines)
{
    const std::vector<int> newOf = MatchFrames(older, newer);
    std::vector<bool> matched(newer.size(), false);
    for (size_t o = 0; o < older.size(); ++o)
    {
        if (newOf[o] < 0)
        {
            lines.push_back("removed frame " + Quoted(older[o].title) + " at " + PositionText(older[o].position));
            continue;
        }
        const GraphFrame& before = older[o];
        const GraphFrame& after = newer[static_cast<size_t>(newOf[o])];
        matched[static_cast<size_t>(newOf[o])] = true;
        const std::string name = "frame " + Quoted(after.title);
        if (before.title != after.title)
            lines.push_back("renamed frame " + Quoted(before.title) + " -> " + Quoted(after.title));
        if (!SamePlace(before.position, after.position))
            lines.push_back("moved " + name + ' ' + PositionText(before.position) + " -> " + PositionText(after.position));
        if (!SamePlace(before.size, after.size))
            lines.push_back("resized " + name + ' ' + SizeText(before.size) + " -> " + SizeText(after.size));
        if (before.color != after.color)
            lines.push_back("recoloured " + name + ' ' + ColorText(before.color) + " -> " + ColorText(after.color));
    }
    for (size_t n = 0; n < newer.size(); ++n)
        if (!matched[n])
            lines.push_back("added " + FrameLine(newer[n]));
}

void MergeFrames(const std::vector<GraphFrame>& base, const std::vector<GraphFrame>& ours,
                 const std::vector<GraphFrame>& theirs, std::vector<GraphFrame>& merged,
                 std::vector<std::string>& conflicts)
{
    const std::vector<int> oursOf = MatchFrames(base, ours), theirsOf = MatchFrames(base, theirs);
    const std::vector<int> sameAdded = MatchFrames(ours, theirs);
    std::vector<int> baseOfOurs(ours.size(), -1), baseOfTheirs(theirs.size(), -1);
    for (size_t b = 0; b < base.size(); ++b)
    {
        if (oursOf[b] >= 0)
            baseOfOurs[static_cast<size_t>(oursOf[b])] = static_cast<int>(b);
        if (theirsOf[b] >= 0)
            baseOfTheirs[static_cast<size_t>(theirsOf[b])] = static_cast<int>(b);
    }
    const auto sameText = [](const std::string& a, const std::string& b) { return a == b; };
    const auto samePlace = [](ImVec2 a, ImVec2 b) { return SamePlace(a, b); };
    const auto sameColor = [](ImU32 a, ImU32 b) { return a == b; };

    // A frame one side deleted: gone, unless the other changed it.
    for (size_t b = 0; b < base.size(); ++b)
    {
        const bool inOurs = oursOf[b] >= 0, inTheirs = theirsOf[b] >= 0;
        if (inOurs == inTheirs)
            continue;
        const GraphFrame& kept = inOurs ? ours[static_cast<size_t>(oursOf[b])] : theirs[static_cast<size_t>(theirsOf[b])];
        if (!SameFrame(kept, base[b]))
            conflicts.push_back("conflict: frame " + Quoted(base[b].title) + ": deleted in " + (inOurs ? "theirs" : "ours") +
                                ", changed in " + (inOurs ? "ours" : "theirs"));
    }
    for (size_t o = 0; o < ours.size(); ++o)
    {
        const int b = baseOfOurs[o];
        if (b < 0)
        {
            merged.push_back(ours[o]); // added by ours
            continue;
        }
        const int t = theirsOf[static_cast<size_t>(b)];
        if (t < 0)
        {
            // Deleted by theirs: gone, unless ours changed it (a conflict
            // above), when ours' side stays until it is settled.
            if (!SameFrame(ours[o], base[static_cast<size_t>(b)]))
                merged.push_back(ours[o]);
            continue;
        }
        const GraphFrame& was = base[static_cast<size_t>(b)];
        const GraphFrame& mine = ours[o];
        const GraphFrame& other = theirs[static_cast<size_t>(t)];
        GraphFrame frame = mine;
        const std::string name = "conflict: frame " + Quoted(was.title) + ": ";
        if (!Merge3(was.title, mine.title, other.title, sameText, frame.title))
            conflicts.push_back(name + "titled " + Quoted(mine.title) + " in ours, " + Quoted(other.title) + " in theirs");
        if (!Merge3(was.position, mine.position, other.position, samePlace, frame.position))
            conflicts.push_back(name + "moved to " + PositionText(mine.position) + " in ours, " +
                                PositionText(other.position) + " in theirs");
        if (!Merge3(was.size, mine.size, other.size, samePlace, frame.size))
            conflicts.push_back(name + "sized " + SizeText(mine.size) + " in ours, " + SizeText(other.size) + " in theirs");
        if (!Merge3(was.color, mine.color, other.color, sameColor, frame.color))
            conflicts.push_back(name + "colour " + ColorText(mine.color) + " in ours, " + ColorText(other.color) + " in theirs");
        merged.push_back(frame);
    }
    // Added by theirs, unless ours added the very same.
    std::vector<bool> addedByOursToo(theirs.size(), false);
    for (size_t o = 0; o < ours.size(); ++o)
        if (baseOfOurs[o] < 0 && sameAdded[o] >= 0 && baseOfTheirs[static_cast<size_t>(sameAdded[o])] < 0 &&
            SameFrame(ours[o], theirs[static_cast<size_t>(sameAdded[o])]))
            addedByOursToo[static_cast<size_t>(sameAdded[o])] = true;
    for (size_t t = 0; t < theirs.size(); ++t)
        if (baseOfTheirs[t] < 0 && !addedByOursToo[t])
            merged.push_back(theirs[t]);
}
