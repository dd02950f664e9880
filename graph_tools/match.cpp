#include "match.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

namespace {

// The bytes that the round compares, as one text: equal keys, equal nodes.
std::string NodeKey(const TreeNode& node, bool position, bool values)
{
    std::string key(node.type->id);
    key += '\0';
    if (position)
    {
        // 0 and -0 are one place on the canvas.
        const float x = node.position.x == 0 ? 0.0f : node.position.x;
        const float y = node.position.y == 0 ? 0.0f : node.position.y;
        key.append(reinterpret_cast<const char*>(&x), sizeof(x));
        key.append(reinterpret_cast<const char*>(&y), sizeof(y));
    }
    if (values)
        for (const TreeValue& value : node.values)
        {
            key.append(value.spec->id);
            key += '\0';
            if (const std::string* text = std::get_if<std::string>(&value.value))
            {
                const size_t size = text->size();
                key.append(reinterpret_cast<const char*>(&size), sizeof(size));
                key += *text;
            }
            else
            {
                char bytes[sizeof(int32_t)] = {};
                std::visit([&](const auto& v) { std::memcpy(bytes, &v, sizeof(v)); }, value.value);
                key.append(bytes, sizeof(bytes));
            }
        }
    return key;
}

float DistanceSquared(ImVec2 a, ImVec2 b)
{
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// Whom each node feeds: (node, place of the input in its inputs), per feeding node.
using Targets = std::vector<std::vector<std::pair<int, size_t>>>;
Targets TargetsOf(const Tree& tree)
{
    Targets targets(tree.nodes.size());
    for (size_t t = 0; t < tree.nodes.size(); ++t)
        for (size_t k = 0; k < tree.nodes[t].inputs.size(); ++k)
            if (tree.nodes[t].inputs[k].source >= 0)
                targets[static_cast<size_t>(tree.nodes[t].inputs[k].source)].emplace_back(static_cast<int>(t), k);
    return targets;
}

class Matcher
{
public:
    Matcher(const Tree& older, const Tree& newer) : older_(older), newer_(newer)
    {
        matching_.newOf.assign(older.nodes.size(), -1);
        matching_.oldOf.assign(newer.nodes.size(), -1);
    }

    void Pair(int o, int n)
    {
        matching_.newOf[static_cast<size_t>(o)] = n;
        matching_.oldOf[static_cast<size_t>(n)] = o;
        pairs_.emplace(o, n);
    }

    // Whether pairing `o` with `n` keeps the pairs in file order: the editor
    // keeps its nodes' order and puts new ones last, so a node deleted in the
    // middle and a lookalike added at the end are not one node.
    bool InOrder(int o, int n) const
    {
        const auto after = pairs_.lower_bound(o);
        if (after != pairs_.end() && after->second < n)
            return false;
        return after == pairs_.begin() || std::prev(after)->second < n;
    }

    // Pairs the unpaired nodes whose keys agree. Of several old nodes with
    // one key, the first ones in file order go to the first new ones, or,
    // with `nearest`, each pair is the closest left. With `ordered`, only
    // pairs that keep the file order (InOrder).
    void PairByKey(bool position, bool values, bool nearest, bool ordered)
    {
        std::unordered_map<std::string, std::pair<std::vector<int>, std::vector<int>>> groups;
        for (size_t o = 0; o < older_.nodes.size(); ++o)
            if (matching_.newOf[o] < 0)
                groups[NodeKey(older_.nodes[o], position, values)].first.push_back(static_cast<int>(o));
        if (groups.empty())
            return;
        for (size_t n = 0; n < newer_.nodes.size(); ++n)
            if (matching_.oldOf[n] < 0)
            {
                auto found = groups.find(NodeKey(newer_.nodes[n], position, values));
                if (found != groups.end())
                    found->second.second.push_back(static_cast<int>(n));
            }
        // Group by group in file order, so that the pairs one group makes
        // steer the next the same way on every run.
        std::vector<const std::pair<std::vector<int>, std::vector<int>>*> sortedGroups;
        for (const auto& [key, group] : groups)
            if (!group.second.empty())
                sortedGroups.push_back(&group);
        std::sort(sortedGroups.begin(), sortedGroups.end(),
                  [](const auto* a, const auto* b) { return a->first.front() < b->first.front(); });
        for (const auto* group : sortedGroups)
        {
            const std::vector<int>& olds = group->first;
            const std::vector<int>& news = group->second;
            // Nearest first, as long as trying every pair stays cheap; else
            // in order, looking a few steps ahead at most.
            if (nearest && olds.size() * news.size() <= 65536)
                PairNearest(olds, news, ordered);
            else
                for (size_t i = 0, j = 0; i < olds.size() && j < news.size(); ++i)
                    for (size_t k = j; k < news.size() && k < j + 16; ++k)
                        if (!ordered || InOrder(olds[i], news[k]))
                        {
                            Pair(olds[i], news[k]);
                            j = k + 1;
                            break;
                        }
        }
    }

    // Pairs unpaired nodes of one type by the links that agree with pairs
    // already made; repeated, since each round may pair a neighbour.
    void PairByLinks()
    {
        for (int round = 0; round < 8 && PairByLinksOnce(); ++round)
        {
        }
    }

    NodeMatching Take() { return std::move(matching_); }

private:
    void PairNearest(const std::vector<int>& olds, const std::vector<int>& news, bool ordered)
    {
        struct Candidate
        {
            float distance;
            int o, n;
            int links = 0;
        };
        std::vector<Candidate> candidates;
        candidates.reserve(olds.size() * news.size());
        for (int o : olds)
            for (int n : news)
                candidates.push_back({DistanceSquared(older_.nodes[static_cast<size_t>(o)].position,
                                                      newer_.nodes[static_cast<size_t>(n)].position),
                                      o, n});
        // Links that agree with pairs already made outweigh nearness.
        for (Candidate& c : candidates)
            c.links = AgreeingLinks(c.o, c.n);
        std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
            return a.links != b.links ? a.links > b.links : a.distance < b.distance;
        });
        for (const Candidate& c : candidates)
            if (matching_.newOf[static_cast<size_t>(c.o)] < 0 && matching_.oldOf[static_cast<size_t>(c.n)] < 0 &&
                (!ordered || InOrder(c.o, c.n)))
                Pair(c.o, c.n);
    }

    // How many links of new node `n` join it to paired nodes the way old node `o` was joined to them.
    int AgreeingLinks(int o, int n)
    {
        const TreeNode& before = older_.nodes[static_cast<size_t>(o)];
        const TreeNode& after = newer_.nodes[static_cast<size_t>(n)];
        int agreeing = 0;
        for (size_t k = 0; k < after.inputs.size() && k < before.inputs.size(); ++k)
        {
            const int source = after.inputs[k].source;
            agreeing += source >= 0 && before.inputs[k].source >= 0 &&
                        matching_.oldOf[static_cast<size_t>(source)] == before.inputs[k].source;
        }
        for (const auto& [t, k] : NewTargets(n))
        {
            const int oldTarget = matching_.oldOf[static_cast<size_t>(t)];
            agreeing += oldTarget >= 0 && older_.nodes[static_cast<size_t>(oldTarget)].inputs[k].source == o;
        }
        return agreeing;
    }

    bool PairByLinksOnce()
    {
        bool paired = false;
        std::unordered_map<int, int> votes; // old node: links that agree
        for (size_t n = 0; n < newer_.nodes.size(); ++n)
        {
            if (matching_.oldOf[n] >= 0)
                continue;
            const TreeNode& node = newer_.nodes[n];
            votes.clear();
            auto vote = [&](int o) {
                if (o >= 0 && matching_.newOf[static_cast<size_t>(o)] < 0 &&
                    older_.nodes[static_cast<size_t>(o)].type == node.type && InOrder(o, static_cast<int>(n)))
                    ++votes[o];
            };
            // Fed from a paired node: the old nodes fed the same way at the same input.
            for (size_t k = 0; k < node.inputs.size(); ++k)
            {
                const int source = node.inputs[k].source;
                const int oldSource = source >= 0 ? matching_.oldOf[static_cast<size_t>(source)] : -1;
                if (oldSource < 0)
                    continue;
                for (const auto& [o, place] : OldTargets(oldSource))
                    if (place == k)
                        vote(o);
            }
            // Feeding a paired node: what fed that node's same input before.
            for (const auto& [t, k] : NewTargets(static_cast<int>(n)))
            {
                const int oldTarget = matching_.oldOf[static_cast<size_t>(t)];
                if (oldTarget >= 0)
                {
                    const TreeNode& before = older_.nodes[static_cast<size_t>(oldTarget)];
                    if (k < before.inputs.size())
                        vote(before.inputs[k].source);
                }
            }
            int best = -1, bestVotes = 0;
            float bestDistance = 0;
            for (const auto& [o, count] : votes)
            {
                const float distance = DistanceSquared(older_.nodes[static_cast<size_t>(o)].position, node.position);
                const bool nearer = distance < bestDistance || (distance == bestDistance && o < best);
                if (count > bestVotes || (count == bestVotes && nearer))
                {
                    best = o;
                    bestVotes = count;
                    bestDistance = distance;
                }
            }
            if (best >= 0)
            {
                Pair(best, static_cast<int>(n));
                paired = true;
            }
        }
        return paired;
    }

    const std::vector<std::pair<int, size_t>>& OldTargets(int o)
    {
        if (oldTargets_.empty())
            oldTargets_ = TargetsOf(older_);
        return oldTargets_[static_cast<size_t>(o)];
    }

    const std::vector<std::pair<int, size_t>>& NewTargets(int n)
    {
        if (newTargets_.empty())
            newTargets_ = TargetsOf(newer_);
        return newTargets_[static_cast<size_t>(n)];
    }

    const Tree& older_;
    const Tree& newer_;
    NodeMatching matching_;
    std::map<int, int> pairs_; // old place: new place
    Targets oldTargets_, newTargets_;
};

} // namespace

NodeMatching MatchNodes(const Tree& older, const Tree& newer)
{
    Matcher matcher(older, newer);
    matcher.PairByKey(true, true, false, false);
    matcher.PairByKey(true, false, false, true);
    matcher.PairByKey(false, true, true, true);
    matcher.PairByLinks();
    return matcher.Take();
}
