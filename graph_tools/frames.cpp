/*
 * Describes, matches, compares and merges frames. MatchFrames is the base of the rest: it pairs
 * two lists one to one, in rounds from the strictest test to the loosest. DiffFrames runs it once
 * and reports each pair part by part. MergeFrames runs it three times, base with each side and the
 * sides with each other, then merges title, position, size and colour separately through Merge3.
 * Conflicts over frames that ours deleted come first, then those met in ours' order.
 */
#include "frames.h"

#include <cstdio>

#include "tree.h"

namespace {

// Goes through LiteralText, so a title is quoted the same way as a string value of a node.
std::string Quoted(const std::string& title) { return LiteralText(TreeLiteral(title)); }

std::string SizeText(ImVec2 size) { return NumberText(size.x) + "x" + NumberText(size.y); }

std::string ColorText(ImU32 color)
{
    // Exactly '#', six hex digits and the terminator; the masks keep each channel to two digits.
    // Alpha is not written.
    char text[8];
    std::snprintf(text, sizeof(text), "#%02x%02x%02x", (color >> IM_COL32_R_SHIFT) & 0xFF,
                  (color >> IM_COL32_G_SHIFT) & 0xFF, (color >> IM_COL32_B_SHIFT) & 0xFF);
    return text;
}

// One name for the three types lets Merge3 work on any mergeable part. These must stay above
// Merge3: for a plain integer such as ImU32, an overload declared after the template would not be
// found. Positions and sizes are compared exactly, without a tolerance.
bool Same(const std::string& a, const std::string& b) { return a == b; }
bool Same(ImVec2 a, ImVec2 b) { return a.x == b.x && a.y == b.y; }
bool Same(ImU32 a, ImU32 b) { return a == b; }

// One part of a frame, for the three-way merge: false when both changed it differently.
template <typename T>
bool Merge3(const T& base, const T& ours, const T& theirs, T& merged)
{
    // Equal sides, changed alike or not at all, give ours, and so does an unchanged theirs. With
    // base 1, ours 1 and theirs 3 the result is 3; with ours 2 and theirs 3 it is false, and
    // `merged` is left as the caller set it.
    if (Same(ours, theirs) || Same(theirs, base))
        merged = ours;
    else if (Same(ours, base))
        merged = theirs;
    else
        return false;
    return true;
}

MergeConflict& AddConflict(std::vector<MergeConflict>& conflicts, MergeConflict::FramePart part, int frame,
                           std::string text)
{
    // The reference points into the vector, so callers must finish filling the conflict before the
    // next one is appended.
    MergeConflict& conflict = conflicts.emplace_back();
    conflict.kind = MergeConflict::Kind::Frame;
    conflict.part = part;
    conflict.frame = frame;
    conflict.text = std::move(text);
    return conflict;
}

std::string DeletedText(const GraphFrame& base, bool inOurs)
{
    return "conflict: frame " + Quoted(base.title) + ": deleted in " + (inOurs ? "ours" : "theirs") + ", changed in " +
           (inOurs ? "theirs" : "ours");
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
    // Pairs what earlier rounds left over, each old frame with the first free new one that passes.
    // Take old frames "A" at (0, 0) and (10, 0), new ones "A" at (10, 0) and (5, 0), otherwise
    // alike: the first round pairs the two at (10, 0), the second the other two by title. Trying
    // titles first would have crossed them.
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
    // A frame both renamed and moved fails this last test as well, and so counts as one removed
    // and one added.
    round([](const GraphFrame& a, const GraphFrame& b) {
        return Same(a.position, b.position) && Same(a.size, b.size);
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
        if (!Same(before.position, after.position))
            lines.push_back("moved " + name + ' ' + PositionText(before.position) + " -> " + PositionText(after.position));
        if (!Same(before.size, after.size))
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
                 std::vector<MergeConflict>& conflicts)
{
    using Part = MergeConflict::FramePart;
    const std::vector<int> oursOf = MatchFrames(base, ours), theirsOf = MatchFrames(base, theirs);
    const std::vector<int> sameAdded = MatchFrames(ours, theirs);
    // The matchings turned round: an entry still -1 after the loop is a frame that side added.
    std::vector<int> baseOfOurs(ours.size(), -1), baseOfTheirs(theirs.size(), -1);
    for (size_t b = 0; b < base.size(); ++b)
    {
        if (oursOf[b] >= 0)
            baseOfOurs[static_cast<size_t>(oursOf[b])] = static_cast<int>(b);
        if (theirsOf[b] >= 0)
            baseOfTheirs[static_cast<size_t>(theirsOf[b])] = static_cast<int>(b);
    }

    // A frame ours deleted: gone, unless theirs changed it; then the
    // conflict keeps theirs' frame, to bring back.
    for (size_t b = 0; b < base.size(); ++b)
        if (oursOf[b] < 0 && theirsOf[b] >= 0 && !SameFrame(theirs[static_cast<size_t>(theirsOf[b])], base[b]))
        {
            MergeConflict& conflict = AddConflict(conflicts, Part::Deleted, -1, DeletedText(base[b], true));
            conflict.deletedInOurs = true;
            conflict.theirsFrame = theirs[static_cast<size_t>(theirsOf[b])];
        }
    for (size_t o = 0; o < ours.size(); ++o)
    {
        const int b = baseOfOurs[o];
        // The index this frame will have in `merged`, taken before it is pushed, because its
        // conflicts are recorded first.
        const int place = static_cast<int>(merged.size());
        if (b < 0)
        {
            merged.push_back(ours[o]); // added by ours
            continue;
        }
        const GraphFrame& was = base[static_cast<size_t>(b)];
        const GraphFrame& mine = ours[o];
        const int t = theirsOf[static_cast<size_t>(b)];
        if (t < 0)
        {
            // Deleted by theirs: gone, unless ours changed it, when ours'
            // side stays until the conflict is settled.
            if (SameFrame(mine, was))
                continue;
            AddConflict(conflicts, Part::Deleted, place, DeletedText(was, false));
            merged.push_back(mine);
            continue;
        }
        const GraphFrame& other = theirs[static_cast<size_t>(t)];
        // Starting from ours means that a part in conflict keeps ours' value, since Merge3 then
        // writes nothing.
        GraphFrame frame = mine;
        const std::string name = "conflict: frame " + Quoted(was.title) + ": ";
        // Merges one part, chosen by a pointer to member. Each part stands alone: a title changed
        // only by theirs is still taken when the positions conflict, and one frame can give
        // several conflicts with the same place. Only the disputed member is filled into the
        // conflict's two frames.
        auto mergePart = [&](auto member, Part part, const char* verb, auto describe) {
            if (Merge3(was.*member, mine.*member, other.*member, frame.*member))
                return;
            MergeConflict& conflict = AddConflict(conflicts, part, place,
                                                  name + verb + describe(mine.*member) + " in ours, " +
                                                      describe(other.*member) + " in theirs");
            conflict.oursFrame.*member = mine.*member;
            conflict.theirsFrame.*member = other.*member;
        };
        mergePart(&GraphFrame::title, Part::Title, "titled ", Quoted);
        mergePart(&GraphFrame::position, Part::Place, "moved to ", PositionText);
        mergePart(&GraphFrame::size, Part::Size, "sized ", SizeText);
        mergePart(&GraphFrame::color, Part::Color, "colour ", ColorText);
        merged.push_back(frame);
    }
    // Added by theirs, unless ours added the very same.
    std::vector<bool> addedByOursToo(theirs.size(), false);
    // MatchFrames also pairs by title or rectangle alone, so SameFrame is asked again here. If
    // both sides add "Arms" in different sizes, the two pair up by title but fail this test, and
    // both are kept.
    for (size_t o = 0; o < ours.size(); ++o)
        if (baseOfOurs[o] < 0 && sameAdded[o] >= 0 && baseOfTheirs[static_cast<size_t>(sameAdded[o])] < 0 &&
            SameFrame(ours[o], theirs[static_cast<size_t>(sameAdded[o])]))
            addedByOursToo[static_cast<size_t>(sameAdded[o])] = true;
    for (size_t t = 0; t < theirs.size(); ++t)
        if (baseOfTheirs[t] < 0 && !addedByOursToo[t])
            merged.push_back(theirs[t]);
}
