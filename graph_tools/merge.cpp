#include "merge.h"

#include <functional>

#include "frames.h"
#include "match.h"

namespace {

// One node of the merge: where it is in each version, -1 where it is not.
struct Entry
{
    int base = -1, ours = -1, theirs = -1;
    bool kept = false;
    int place = -1; // in the merged tree
};

class Merger
{
public:
    Merger(const Tree& base, const Tree& ours, const Tree& theirs) : base_(base), ours_(ours), theirs_(theirs) {}

    MergeOutcome Run()
    {
        BuildEntries();
        for (Entry& entry : entries_)
            Decide(entry);
        MergeOutcome outcome;
        int places = 0;
        for (Entry& entry : entries_)
            if (entry.kept)
                entry.place = places++;
        outcome.merged.nodes.reserve(static_cast<size_t>(places));
        for (const Entry& entry : entries_)
            if (entry.kept)
                outcome.merged.nodes.push_back(MergeNode(entry));
        MergeFrames(base_.frames, ours_.frames, theirs_.frames, outcome.merged.frames, conflicts_);
        if (!conflicts_.empty())
            outcome.merged = Tree();
        outcome.conflicts = std::move(conflicts_);
        return outcome;
    }

private:
    enum Side { Base, Ours, Theirs };

    const Tree& TreeOf(Side side) const { return side == Base ? base_ : side == Ours ? ours_ : theirs_; }
    static int NodeIn(const Entry& entry, Side side)
    {
        return side == Base ? entry.base : side == Ours ? entry.ours : entry.theirs;
    }
    const TreeNode& Node(const Entry& entry, Side side) const
    {
        return TreeOf(side).nodes[static_cast<size_t>(NodeIn(entry, side))];
    }
    // The entry of the node feeding input `k` of the entry's node in `side`, or -1.
    int SourceEntry(const Entry& entry, Side side, size_t k) const
    {
        const int source = Node(entry, side).inputs[k].source;
        if (source < 0)
            return -1;
        const std::vector<int>& entryOf = side == Base ? entryOfBase_ : side == Ours ? entryOfOurs_ : entryOfTheirs_;
        return entryOf[static_cast<size_t>(source)];
    }
    // How a conflict names a node: as the base has it, else as a side does.
    std::string Name(const Entry& entry) const
    {
        return NodeText(Node(entry, entry.base >= 0 ? Base : entry.ours >= 0 ? Ours : Theirs));
    }
    std::string SourceText(int entry, Side side) const
    {
        if (entry < 0)
            return "nothing";
        return NodeText(Node(entries_[static_cast<size_t>(entry)], side));
    }

    void BuildEntries()
    {
        const NodeMatching toOurs = MatchNodes(base_, ours_);
        const NodeMatching toTheirs = MatchNodes(base_, theirs_);
        // Both sides may add the very same node (the same change made twice).
        const NodeMatching sides = MatchNodes(ours_, theirs_);
        entryOfBase_.assign(base_.nodes.size(), -1);
        entryOfOurs_.assign(ours_.nodes.size(), -1);
        entryOfTheirs_.assign(theirs_.nodes.size(), -1);
        auto add = [&](int b, int o, int t) {
            const int index = static_cast<int>(entries_.size());
            entries_.push_back(Entry{b, o, t});
            if (b >= 0)
                entryOfBase_[static_cast<size_t>(b)] = index;
            if (o >= 0)
                entryOfOurs_[static_cast<size_t>(o)] = index;
            if (t >= 0)
                entryOfTheirs_[static_cast<size_t>(t)] = index;
        };
        for (size_t o = 0; o < ours_.nodes.size(); ++o)
        {
            const int b = toOurs.oldOf[o];
            if (b >= 0)
            {
                add(b, static_cast<int>(o), toTheirs.newOf[static_cast<size_t>(b)]);
                continue;
            }
            int t = sides.newOf[o];
            if (t >= 0 && (toTheirs.oldOf[static_cast<size_t>(t)] >= 0 ||
                           !SameContent(ours_.nodes[o], theirs_.nodes[static_cast<size_t>(t)])))
                t = -1;
            add(-1, static_cast<int>(o), t);
        }
        for (size_t b = 0; b < base_.nodes.size(); ++b)
            if (toOurs.newOf[b] < 0)
                add(static_cast<int>(b), -1, toTheirs.newOf[b]);
        for (size_t t = 0; t < theirs_.nodes.size(); ++t)
            if (entryOfTheirs_[t] < 0)
                add(-1, -1, static_cast<int>(t));
    }

    // Whether `side` changed the base's node: a place, a value or an input's
    // source. An input that lost its link because the side deleted the node
    // feeding it is not a change of this node.
    bool Changed(const Entry& entry, Side side) const
    {
        if (!SameContent(Node(entry, Base), Node(entry, side)))
            return true;
        for (size_t k = 0; k < Node(entry, Base).inputs.size(); ++k)
        {
            const int before = SourceEntry(entry, Base, k), after = SourceEntry(entry, side, k);
            if (before != after &&
                !(after < 0 && NodeIn(entries_[static_cast<size_t>(before)], side) < 0))
                return true;
        }
        return false;
    }

    void Decide(Entry& entry)
    {
        if (entry.base < 0 || (entry.ours >= 0 && entry.theirs >= 0))
        {
            entry.kept = true;
            return;
        }
        // Deleted by one side, maybe by both.
        const Side keeper = entry.ours >= 0 ? Ours : Theirs;
        if (NodeIn(entry, keeper) >= 0 && Changed(entry, keeper))
            conflicts_.push_back("conflict: " + Name(entry) + ": deleted in " + (keeper == Ours ? "theirs" : "ours") +
                                 ", changed in " + (keeper == Ours ? "ours" : "theirs"));
    }

    // Of a base, ours and theirs: the side that changed it, the same when
    // both agree; false when they disagree.
    template <typename T, typename Same>
    static bool ThreeWay(const T* base, const T& ours, const T& theirs, Same same, T& merged)
    {
        if (same(ours, theirs) || (base && same(*base, theirs)))
            merged = ours;
        else if (base && same(*base, ours))
            merged = theirs;
        else
            return false;
        return true;
    }

    TreeNode MergeNode(const Entry& entry)
    {
        const bool both = entry.ours >= 0 && entry.theirs >= 0;
        TreeNode node = Node(entry, entry.ours >= 0 ? Ours : Theirs);
        const TreeNode* base = entry.base >= 0 ? &Node(entry, Base) : nullptr;
        if (both)
        {
            const TreeNode& ours = Node(entry, Ours);
            const TreeNode& theirs = Node(entry, Theirs);
            auto samePlace = [](ImVec2 a, ImVec2 b) { return a.x == b.x && a.y == b.y; };
            if (!ThreeWay(base ? &base->position : nullptr, ours.position, theirs.position, samePlace, node.position))
                conflicts_.push_back("conflict: " + Name(entry) + ": moved to " + PositionText(ours.position) +
                                     " in ours, to " + PositionText(theirs.position) + " in theirs");
            for (size_t k = 0; k < node.values.size(); ++k)
                if (!ThreeWay(base ? &base->values[k].value : nullptr, ours.values[k].value, theirs.values[k].value,
                              SameLiteral, node.values[k].value))
                    conflicts_.push_back("conflict: " + Name(entry) + ": " + std::string(node.values[k].spec->id) +
                                         " is " + LiteralText(ours.values[k].value) + " in ours, " +
                                         LiteralText(theirs.values[k].value) + " in theirs");
        }
        for (size_t k = 0; k < node.inputs.size(); ++k)
        {
            int source = -1;
            if (both)
            {
                const int baseSource = base ? SourceEntry(entry, Base, k) : -1;
                const int ours = SourceEntry(entry, Ours, k), theirs = SourceEntry(entry, Theirs, k);
                if (!ThreeWay(base ? &baseSource : nullptr, ours, theirs, std::equal_to<int>(), source))
                {
                    conflicts_.push_back("conflict: " + Name(entry) + ": input " + std::string(node.inputs[k].spec->id) +
                                         " fed by " + SourceText(ours, Ours) + " in ours, by " +
                                         SourceText(theirs, Theirs) + " in theirs");
                    continue;
                }
            }
            else
                source = SourceEntry(entry, entry.ours >= 0 ? Ours : Theirs, k);
            node.inputs[k].source = -1;
            if (source < 0)
                continue;
            const Entry& from = entries_[static_cast<size_t>(source)];
            if (!from.kept)
            {
                const Side keeper = from.ours >= 0 ? Ours : Theirs;
                conflicts_.push_back("conflict: " + Name(entry) + ": input " + std::string(node.inputs[k].spec->id) +
                                     " fed by " + Name(from) + ", which " + (keeper == Ours ? "theirs" : "ours") +
                                     " deleted");
                continue;
            }
            node.inputs[k].source = from.place;
        }
        return node;
    }

    const Tree& base_;
    const Tree& ours_;
    const Tree& theirs_;
    std::vector<Entry> entries_;
    std::vector<int> entryOfBase_, entryOfOurs_, entryOfTheirs_;
    std::vector<std::string> conflicts_;
};

} // namespace

MergeOutcome MergeTrees(const Tree& base, const Tree& ours, const Tree& theirs)
{
    return Merger(base, ours, theirs).Run();
}
