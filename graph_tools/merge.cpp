/*
 * Merges two edited versions of a node tree with the base they share. The nodes are first matched
 * across the versions into a common list of entries, and links are compared as positions in that
 * list, since a tree's own numbering means nothing in another. Then it is decided which nodes
 * survive, the survivors are numbered, and only after that are nodes built, because their links
 * are written as those numbers. Where the sides disagree, the result holds ours and the
 * disagreement is appended to one shared conflict list. Frames are merged last, into the same
 * outcome.
 */
#include "merge.h"

#include <functional>
#include <unordered_map>

#include "frames.h"
#include "graph_text.h"
#include "match.h"

namespace {

// The values index trees_, entryOf_ and newTarget_, so their order must match the initializer of
// trees_ in the constructor.
enum Side { Base, Ours, Theirs };

// One node of the merge: where it is in each version, -1 where it is not.
struct Entry
{
    // Indices into the node lists of the three trees. At least one is set, as BuildEntries makes
    // an entry only from a node it has found.
    int base = -1, ours = -1, theirs = -1;
    // Starting as Gone lets Decide return early for a deleted node without setting anything.
    enum class Fate { Gone, Kept, Removed } fate = Fate::Gone; // Removed: ours deleted it, theirs changed it
    int place = -1;    // as MergeConflict::node counts
    // An index into outcome_.conflicts, not a pointer: that vector keeps growing and may move its
    // elements.
    int conflict = -1; // its Deleted conflict
};

// Holds the state of one merge. The trees are only pointed to, so they must outlive the object,
// and Run is good for one call because it moves the outcome out.
class Merger
{
public:
    Merger(const Tree& base, const Tree& ours, const Tree& theirs) : trees_{&base, &ours, &theirs} {}

    MergeOutcome Run()
    {
        // The order matters: FindNewLinks needs the complete entry list, and Decide reads what it
        // found for both sides.
        BuildEntries();
        FindNewLinks(Ours);
        FindNewLinks(Theirs);
        for (size_t e = 0; e < entries_.size(); ++e)
            Decide(e);
        // Kept nodes are numbered first and pushed below in the same order, so a kept node's place
        // is its index in merged.nodes. Removed ones continue the count: with 5 kept and 2
        // removed, the removed nodes have places 5 and 6 and stand at 0 and 1 in outcome_.removed.
        int places = 0;
        for (Entry& entry : entries_)
            if (entry.fate == Entry::Fate::Kept)
                entry.place = places++;
        const int kept = places;
        for (Entry& entry : entries_)
            if (entry.fate == Entry::Fate::Removed)
                entry.place = places++;
        // Decide recorded its conflicts before places existed, so their node is filled in here.
        // Conflicts made later take it from the entry in AddConflict.
        for (const Entry& entry : entries_)
            if (entry.conflict >= 0)
                outcome_.conflicts[static_cast<size_t>(entry.conflict)].node = entry.place;
        outcome_.merged.nodes.reserve(static_cast<size_t>(kept));
        for (const Entry& entry : entries_)
            if (entry.fate == Entry::Fate::Kept)
                outcome_.merged.nodes.push_back(MergeNode(entry));
        for (const Entry& entry : entries_)
            if (entry.fate == Entry::Fate::Removed)
                outcome_.removed.push_back(RemovedNode(entry));
        MergeFrames(TreeOf(Base).frames, TreeOf(Ours).frames, TreeOf(Theirs).frames, outcome_.merged.frames,
                    outcome_.conflicts);
        // A member is not moved implicitly on return; without std::move the whole outcome would be
        // copied.
        return std::move(outcome_);
    }

private:
    const Tree& TreeOf(Side side) const { return *trees_[side]; }
    static int NodeIn(const Entry& entry, Side side)
    {
        return side == Base ? entry.base : side == Ours ? entry.ours : entry.theirs;
    }
    // The entry must have a node in `side`: a -1 would turn into a huge index here.
    const TreeNode& Node(const Entry& entry, Side side) const
    {
        return TreeOf(side).nodes[static_cast<size_t>(NodeIn(entry, side))];
    }
    // The entry of the node feeding input `k` of the entry's node in `side`, or -1.
    int SourceEntry(const Entry& entry, Side side, size_t k) const
    {
        // The source is an index in this side's own tree; turning it into an entry index makes it
        // comparable with the other versions.
        const int source = Node(entry, side).inputs[k].source;
        return source < 0 ? -1 : entryOf_[side][static_cast<size_t>(source)];
    }
    // The same, except that an input that lost its link because the side
    // deleted the node feeding it keeps the base's source: the side changed
    // that node, not this input.
    int IntendedSource(const Entry& entry, Side side, size_t k, int baseSource) const
    {
        const int source = SourceEntry(entry, side, k);
        // Say the base feeds the input from entry 3 and the input is now empty. If the side has no
        // node for entry 3, the answer is 3, no change; if it still has that node, the link itself
        // was cut and the answer is -1.
        if (source < 0 && baseSource >= 0 && NodeIn(entries_[static_cast<size_t>(baseSource)], side) < 0)
            return baseSource;
        return source;
    }
    // How a conflict names a node: as the base has it, else as a side does.
    std::string Name(const Entry& entry) const
    {
        return NodeText(Node(entry, entry.base >= 0 ? Base : entry.ours >= 0 ? Ours : Theirs));
    }
    std::string SourceText(int entry, Side side) const
    {
        // The entry must exist in `side`, which holds when it came from SourceEntry with the same
        // side.
        return entry < 0 ? "nothing" : NodeText(Node(entries_[static_cast<size_t>(entry)], side));
    }
    // Where a node is counted in the outcome: in the merged tree (or, with
    // `removed`, among the removed nodes too), else -1.
    int PlaceOf(int entry, bool removed) const
    {
        if (entry < 0)
            return -1;
        const Entry& e = entries_[static_cast<size_t>(entry)];
        // A node that did not survive gives -1, which as an input's source means no link.
        return e.fate == Entry::Fate::Kept || (removed && e.fate == Entry::Fate::Removed) ? e.place : -1;
    }

    // Appends an entry and records it in the reverse map of each version that has the node. The
    // entryOf_ vectors must already be sized.
    int AddEntry(int b, int o, int t)
    {
        const int index = static_cast<int>(entries_.size());
        entries_.push_back(Entry{b, o, t});
        for (const auto& [side, node] : {std::pair{Base, b}, {Ours, o}, {Theirs, t}})
            if (node >= 0)
                entryOf_[side][static_cast<size_t>(node)] = index;
        return index;
    }

    // The order of entries becomes the order of the merged nodes: ours' nodes in ours' order, then
    // base nodes that ours lacks, then nodes only theirs added. The last loop recognises those by
    // their still empty entryOf_, which leaves out additions already paired with ours.
    void BuildEntries()
    {
        const NodeMatching toOurs = MatchNodes(TreeOf(Base), TreeOf(Ours));
        const NodeMatching toTheirs = MatchNodes(TreeOf(Base), TreeOf(Theirs));
        for (Side side : {Base, Ours, Theirs})
            entryOf_[side].assign(TreeOf(side).nodes.size(), -1);
        const std::vector<int> sameAddition = SameAdditions(toOurs, toTheirs);
        for (size_t o = 0; o < TreeOf(Ours).nodes.size(); ++o)
        {
            const int b = toOurs.oldOf[o];
            AddEntry(b, static_cast<int>(o), b >= 0 ? toTheirs.newOf[static_cast<size_t>(b)] : sameAddition[o]);
        }
        for (size_t b = 0; b < TreeOf(Base).nodes.size(); ++b)
            if (toOurs.newOf[b] < 0)
                AddEntry(static_cast<int>(b), -1, toTheirs.newOf[b]);
        for (size_t t = 0; t < TreeOf(Theirs).nodes.size(); ++t)
            if (entryOf_[Theirs][t] < 0)
                AddEntry(-1, -1, static_cast<int>(t));
    }

    // Per node of ours: the node of theirs that adds the very same (the same
    // change made on both sides), or -1. Paired in the order of both.
    std::vector<int> SameAdditions(const NodeMatching& toOurs, const NodeMatching& toTheirs) const
    {
        // The text only narrows the search; SameContent confirms a pair below.
        auto key = [](const TreeNode& node) { return NodeText(node) + ValuesText(node); };
        // Per key: the added nodes of theirs in file order, and a cursor to the first one not yet
        // used, which starts at 0.
        std::unordered_map<std::string, std::pair<std::vector<int>, size_t>> theirsAdded;
        for (size_t t = 0; t < TreeOf(Theirs).nodes.size(); ++t)
            if (toTheirs.oldOf[t] < 0)
                theirsAdded[key(TreeOf(Theirs).nodes[t])].first.push_back(static_cast<int>(t));
        std::vector<int> same(TreeOf(Ours).nodes.size(), -1);
        // The last node of theirs that was paired; later pairs must lie beyond it. If theirs adds
        // A at 5 and B at 6 while ours adds B before A, B takes 6, A's candidate 5 is passed over,
        // and both versions of A end up in the merge as separate nodes.
        int last = -1;
        for (size_t o = 0; o < TreeOf(Ours).nodes.size() && !theirsAdded.empty(); ++o)
        {
            if (toOurs.oldOf[o] >= 0)
                continue;
            const TreeNode& node = TreeOf(Ours).nodes[o];
            auto found = theirsAdded.find(key(node));
            if (found == theirsAdded.end())
                continue;
            auto& [candidates, next] = found->second;
            // Skipped candidates need no second look, since `last` only grows.
            while (next < candidates.size() && candidates[next] <= last)
                ++next;
            if (next < candidates.size() && SameContent(node, TreeOf(Theirs).nodes[static_cast<size_t>(candidates[next])]))
            {
                same[o] = last = candidates[next];
                ++next;
            }
        }
        return same;
    }

    // Per entry: one node that `side` newly links from it (whose input the
    // base did not feed from it), or -1.
    void FindNewLinks(Side side)
    {
        std::vector<int>& newTarget = newTarget_[side];
        newTarget.assign(entries_.size(), -1);
        const Tree& tree = TreeOf(side);
        for (size_t t = 0; t < tree.nodes.size(); ++t)
        {
            const int target = entryOf_[side][t];
            const Entry& entry = entries_[static_cast<size_t>(target)];
            for (size_t k = 0; k < tree.nodes[t].inputs.size(); ++k)
            {
                const int source = SourceEntry(entry, side, k);
                // The first target in file order is enough, as it only serves as proof of use and
                // as a name in the conflict text. In a node the base lacks, each link counts as
                // new. Input k is the same input in both versions because matched nodes are of one
                // type.
                if (source >= 0 && newTarget[static_cast<size_t>(source)] < 0 &&
                    (entry.base < 0 || SourceEntry(entry, Base, k) != source))
                    newTarget[static_cast<size_t>(source)] = target;
            }
        }
    }

    // Whether `side` changed the base's node in itself: a place, a value or
    // an input's source.
    bool ChangedInItself(const Entry& entry, Side side) const
    {
        // Links are left to the loop below: their stored sources are numbered per tree and cannot
        // be compared directly.
        if (!SameContent(Node(entry, Base), Node(entry, side)))
            return true;
        for (size_t k = 0; k < Node(entry, Base).inputs.size(); ++k)
        {
            const int before = SourceEntry(entry, Base, k);
            if (IntendedSource(entry, side, k, before) != before)
                return true;
        }
        return false;
    }

    // Settles the fate of one entry. Nodes added by a side, or present in both, are kept; a node
    // with a base that only one side still has is a conflict if that side changed or newly linked
    // it, and otherwise the deletion wins.
    void Decide(size_t index)
    {
        Entry& entry = entries_[index];
        if (entry.base < 0 || (entry.ours >= 0 && entry.theirs >= 0))
        {
            entry.fate = Entry::Fate::Kept;
            return;
        }
        if (entry.ours < 0 && entry.theirs < 0)
            return; // deleted by both
        // Deleted by one side: gone, unless the other changed it.
        const Side keeper = entry.ours >= 0 ? Ours : Theirs;
        const char* keeperName = keeper == Ours ? "ours" : "theirs";
        // A link is stored in the node it feeds, so a new use of this node does not show in the
        // node itself. Without this check the deletion would drop the other side's new link
        // without a conflict.
        const int newTarget = newTarget_[keeper][index];
        std::string change;
        if (ChangedInItself(entry, keeper))
            change = std::string("changed in ") + keeperName;
        else if (newTarget >= 0)
            change = "linked to " + NodeText(Node(entries_[static_cast<size_t>(newTarget)], keeper)) + " in " + keeperName;
        else
            return;
        MergeConflict& conflict = outcome_.conflicts.emplace_back();
        conflict.kind = MergeConflict::Kind::Deleted;
        conflict.deletedInOurs = keeper == Theirs;
        conflict.text = "conflict: " + Name(entry) + ": deleted in " + (keeper == Ours ? "theirs" : "ours") + ", " + change;
        entry.conflict = static_cast<int>(outcome_.conflicts.size()) - 1;
        // Ours prevails either way: its surviving node stays in the merged tree, while its
        // deletion stands and theirs' node goes to the removed list.
        entry.fate = keeper == Ours ? Entry::Fate::Kept : Entry::Fate::Removed;
    }

    // Of a base, ours and theirs: the side that changed it, the same when
    // both agree; false when they disagree.
    template <typename T, typename Same>
    static bool ThreeWay(const T* base, const T& ours, const T& theirs, Same same, T& merged)
    {
        // With base 1, ours 1 and theirs 2 the result is 2; with 1, 2 and 3 it is false. Without a
        // base only equal sides pass. On false `merged` is left untouched, and callers rely on it
        // still holding ours' value.
        if (same(ours, theirs) || (base && same(*base, theirs)))
            merged = ours;
        else if (base && same(*base, ours))
            merged = theirs;
        else
            return false;
        return true;
    }

    // Needs the entry's place, so it may run only after numbering. The returned reference lasts
    // until the next conflict is appended; callers fill it in at once.
    MergeConflict& AddConflict(MergeConflict::Kind kind, const Entry& entry, std::string what)
    {
        MergeConflict& conflict = outcome_.conflicts.emplace_back();
        conflict.kind = kind;
        conflict.node = entry.place;
        conflict.text = "conflict: " + Name(entry) + ": " + what;
        return conflict;
    }

    TreeNode MergeNode(const Entry& entry)
    {
        const bool both = entry.ours >= 0 && entry.theirs >= 0;
        // The copy starts from ours where ours has the node, so a failed ThreeWay leaves ours'
        // position or value standing. Its input sources still carry that tree's numbering, and the
        // input loop must replace each of them.
        TreeNode node = Node(entry, entry.ours >= 0 ? Ours : Theirs);
        const TreeNode* base = entry.base >= 0 ? &Node(entry, Base) : nullptr;
        if (both)
        {
            const TreeNode& ours = Node(entry, Ours);
            const TreeNode& theirs = Node(entry, Theirs);
            auto samePlace = [](ImVec2 a, ImVec2 b) { return a.x == b.x && a.y == b.y; };
            if (!ThreeWay(base ? &base->position : nullptr, ours.position, theirs.position, samePlace, node.position))
            {
                MergeConflict& conflict =
                    AddConflict(MergeConflict::Kind::Position, entry,
                                "moved to " + PositionText(ours.position) + " in ours, to " + PositionText(theirs.position) + " in theirs");
                conflict.ours = ours.position;
                conflict.theirs = theirs.position;
            }
            for (size_t k = 0; k < node.values.size(); ++k)
                if (!ThreeWay(base ? &base->values[k].value : nullptr, ours.values[k].value, theirs.values[k].value,
                              SameLiteral, node.values[k].value))
                {
                    MergeConflict& conflict = AddConflict(
                        MergeConflict::Kind::Value, entry,
                        std::string(node.values[k].spec->id) + " is " + LiteralText(ours.values[k].value) + " in ours, " +
                            LiteralText(theirs.values[k].value) + " in theirs");
                    conflict.spec = node.values[k].spec;
                    conflict.oursValue = ours.values[k].value;
                    conflict.theirsValue = theirs.values[k].value;
                }
        }
        for (size_t k = 0; k < node.inputs.size(); ++k)
        {
            const PinSpec* spec = node.inputs[k].spec;
            // Ours' side, when what the merge links cannot be had.
            const int oursSource = entry.ours >= 0 ? PlaceOf(SourceEntry(entry, Ours, k), false) : -1;
            int source = -1;
            if (both)
            {
                // If the base feeds the input from entry 4, ours deletes that node and theirs
                // relinks the input to 7, ours still counts as 4, equal to the base, and 7 is
                // taken without a conflict.
                const int baseSource = base ? SourceEntry(entry, Base, k) : -1;
                const int ours = IntendedSource(entry, Ours, k, baseSource);
                const int theirs = IntendedSource(entry, Theirs, k, baseSource);
                if (!ThreeWay(base ? &baseSource : nullptr, ours, theirs, std::equal_to<int>(), source))
                {
                    const int oursNow = SourceEntry(entry, Ours, k), theirsNow = SourceEntry(entry, Theirs, k);
                    MergeConflict& conflict = AddConflict(
                        MergeConflict::Kind::Input, entry,
                        "input " + std::string(spec->id) + " fed by " + SourceText(oursNow, Ours) + " in ours, by " +
                            SourceText(theirsNow, Theirs) + " in theirs");
                    conflict.spec = spec;
                    // The conflict may name a source in the removed list, with a place past the
                    // merged nodes. The node's own link may not, so it falls back to ours' source
                    // among the kept nodes, or -1.
                    conflict.oursSource = PlaceOf(oursNow, true);
                    conflict.theirsSource = PlaceOf(theirsNow, true);
                    node.inputs[k].source = oursSource;
                    continue;
                }
            }
            else
                source = SourceEntry(entry, entry.ours >= 0 ? Ours : Theirs, k);
            node.inputs[k].source = PlaceOf(source, false);
            if (source >= 0 && entries_[static_cast<size_t>(source)].fate == Entry::Fate::Removed)
            {
                // Theirs links from a node ours deleted: ours' side, and the
                // link waits with that node's conflict.
                node.inputs[k].source = oursSource;
                // A Removed entry has a conflict index, as Decide sets both together. Recording
                // the fed node and its input there tells which links depend on how that conflict
                // is settled.
                outcome_.conflicts[static_cast<size_t>(entries_[static_cast<size_t>(source)].conflict)].feeds.emplace_back(
                    entry.place, spec);
            }
        }
        return node;
    }

    // A node ours deleted and theirs changed, as theirs has it.
    TreeNode RemovedNode(const Entry& entry)
    {
        // Unlike in MergeNode, links here may point at other removed nodes, using the places that
        // follow the kept ones. Such a link is also listed in the feeding node's conflict, since
        // it depends on that node coming back.
        TreeNode node = Node(entry, Theirs);
        for (size_t k = 0; k < node.inputs.size(); ++k)
        {
            const int source = SourceEntry(entry, Theirs, k);
            node.inputs[k].source = PlaceOf(source, true);
            if (source >= 0 && entries_[static_cast<size_t>(source)].fate == Entry::Fate::Removed)
                outcome_.conflicts[static_cast<size_t>(entries_[static_cast<size_t>(source)].conflict)].feeds.emplace_back(
                    entry.place, node.inputs[k].spec);
        }
        return node;
    }

    const Tree* trees_[3];
    // Must not be reordered once built: entryOf_, newTarget_ and the sources compared during the
    // merge are all indices into it.
    std::vector<Entry> entries_;
    std::vector<int> entryOf_[3];   // per side: each node's entry
    std::vector<int> newTarget_[3]; // per side (ours, theirs): see FindNewLinks
    MergeOutcome outcome_;
};

} // namespace

MergeOutcome MergeTrees(const Tree& base, const Tree& ours, const Tree& theirs)
{
    return Merger(base, ours, theirs).Run();
}
