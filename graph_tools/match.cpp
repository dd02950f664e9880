#include "match.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace {

// Costs in thousandths of a unit. A pair is worth making while it costs less
// than leaving both nodes unpaired.
constexpr int64_t kInfinite = INT64_MAX / 4;
constexpr int kDelete = 4000; // an old node left unpaired
constexpr int kAppend = 4000; // a new node after the last pair: added, as the editor adds
constexpr int kInsert = 12000; // a new node before a pair: only an undo puts one there
constexpr int kMove = 2000;
constexpr int kGroupMove = 500; // moved by the same offset as the pair before it: dragged with it
constexpr int kValue = 2000, kMaxValues = 3;
constexpr int kAgree = 1000, kDisagree = 1500, kMaxLinks = 4;
constexpr int kNearestSteps = 250; // of 4 px each: among equals the nearest wins, and no more

// How far the alignment may stray from the nodes that pinned it down: a few
// places around a stretch, one inside a long run of untouched nodes.
constexpr int kSlack = 8, kDeepSlack = 1, kDeepRun = 4;
constexpr size_t kFullStretch = size_t(1) << 16; // cells of a stretch aligned in full
constexpr size_t kStretchCells = size_t(1) << 22; // at most, for a stretch without landmarks
constexpr int kRounds = 4;

uint64_t Scramble(uint64_t x)
{
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

uint64_t Combine(uint64_t hash, uint64_t value) { return Scramble(hash ^ value); }

uint64_t TextHash(std::string_view text)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : text)
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    return hash;
}

template <typename T> uint64_t Bits(T value)
{
    static_assert(sizeof(T) <= sizeof(uint64_t) && std::is_trivially_copyable_v<T>);
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(T));
    return bits;
}

uint64_t LiteralHash(const TreeLiteral& literal)
{
    return std::visit(
        [](const auto& value) -> uint64_t {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::string>)
                return TextHash(value);
            else
                return Bits(value) + 1;
        },
        literal);
}

// 0 and -0 are one place on the canvas.
ImVec2 PlaceOf(const TreeNode& node)
{
    return ImVec2(node.position.x == 0 ? 0.0f : node.position.x, node.position.y == 0 ? 0.0f : node.position.y);
}

bool SamePlace(ImVec2 a, ImVec2 b) { return a.x == b.x && a.y == b.y; }

int DifferingValues(const TreeNode& a, const TreeNode& b)
{
    if (a.values.size() != b.values.size())
        return kMaxValues;
    int differing = 0;
    for (size_t k = 0; k < a.values.size(); ++k)
        differing += a.values[k].spec != b.values[k].spec || !SameLiteral(a.values[k].value, b.values[k].value);
    return differing;
}

// One version as the matcher reads it: keys of what its nodes hold, and whom each feeds.
struct Version
{
    explicit Version(const Tree& tree) : nodes(tree.nodes)
    {
        const size_t count = nodes.size();
        place.resize(count);
        valueKey.resize(count);
        contentKey.resize(count);
        placeKey.resize(count);
        targetStart.assign(count + 1, 0);
        for (size_t i = 0; i < count; ++i)
        {
            const TreeNode& node = nodes[i];
            place[i] = PlaceOf(node);
            const uint64_t type = TextHash(node.type->id);
            uint64_t values = type;
            for (const TreeValue& value : node.values)
                values = Combine(Combine(values, TextHash(value.spec->id)), LiteralHash(value.value));
            const uint64_t where = Combine(Bits(place[i].x), Bits(place[i].y));
            valueKey[i] = values;
            placeKey[i] = Combine(type, where);
            contentKey[i] = Combine(values, where);
            for (const TreeInput& input : node.inputs)
                if (input.source >= 0)
                    ++targetStart[static_cast<size_t>(input.source) + 1];
        }
        for (size_t i = 0; i < count; ++i)
            targetStart[i + 1] += targetStart[i];
        targets.resize(targetStart[count]);
        std::vector<uint32_t> next(targetStart.begin(), targetStart.end() - 1);
        for (size_t t = 0; t < count; ++t)
            for (size_t k = 0; k < nodes[t].inputs.size(); ++k)
                if (const int source = nodes[t].inputs[k].source; source >= 0)
                    targets[next[static_cast<size_t>(source)]++] = {static_cast<int>(t), static_cast<uint32_t>(k)};
    }

    int Size() const { return static_cast<int>(nodes.size()); }
    int SourceOf(int node, uint32_t input) const
    {
        const std::vector<TreeInput>& inputs = nodes[static_cast<size_t>(node)].inputs;
        return input < inputs.size() ? inputs[input].source : -1;
    }

    const std::vector<TreeNode>& nodes;
    std::vector<ImVec2> place;
    std::vector<uint64_t> valueKey;   // type and values
    std::vector<uint64_t> placeKey;   // type and place
    std::vector<uint64_t> contentKey; // type, place and values
    // Node i feeds targets[targetStart[i] .. targetStart[i + 1]): (node, input).
    std::vector<uint32_t> targetStart;
    std::vector<std::pair<int, uint32_t>> targets;
};

// For every node of one version: from which nodes of the other version the
// partners of its targets are fed at the same input (-1: not fed), sorted;
// targets without a partner tell nothing and are left out.
struct Predictions
{
    std::vector<uint32_t> start;
    std::vector<int> feeders;

    void Build(const Version& from, const Version& to, const std::vector<int>& partner)
    {
        start.assign(static_cast<size_t>(from.Size()) + 1, 0);
        feeders.clear();
        for (int node = 0; node < from.Size(); ++node)
        {
            const size_t first = feeders.size();
            for (uint32_t t = from.targetStart[static_cast<size_t>(node)]; t < from.targetStart[static_cast<size_t>(node) + 1]; ++t)
            {
                const auto [target, input] = from.targets[t];
                if (const int other = partner[static_cast<size_t>(target)]; other >= 0)
                    feeders.push_back(to.SourceOf(other, input));
            }
            std::sort(feeders.begin() + static_cast<std::ptrdiff_t>(first), feeders.end());
            start[static_cast<size_t>(node) + 1] = static_cast<uint32_t>(feeders.size());
        }
    }
    int Known(int node) const { return static_cast<int>(start[static_cast<size_t>(node) + 1] - start[static_cast<size_t>(node)]); }
    int Count(int node, int feeder) const
    {
        const auto first = feeders.begin() + start[static_cast<size_t>(node)];
        const auto last = feeders.begin() + start[static_cast<size_t>(node) + 1];
        const auto range = std::equal_range(first, last, feeder);
        return static_cast<int>(range.second - range.first);
    }
};

// The longest chain of pairs that rises in both lists (pairs sorted by old place).
std::vector<std::pair<int, int>> LongestRisingChain(const std::vector<std::pair<int, int>>& pairs)
{
    std::vector<size_t> tails, previous(pairs.size(), SIZE_MAX);
    for (size_t p = 0; p < pairs.size(); ++p)
    {
        const auto place = std::lower_bound(tails.begin(), tails.end(), pairs[p].second,
                                            [&](size_t tail, int n) { return pairs[tail].second < n; });
        if (place != tails.begin())
            previous[p] = *(place - 1);
        if (place == tails.end())
            tails.push_back(p);
        else
            *place = p;
    }
    std::vector<std::pair<int, int>> chain;
    for (size_t p = tails.empty() ? SIZE_MAX : tails.back(); p != SIZE_MAX; p = previous[p])
        chain.push_back(pairs[p]);
    std::reverse(chain.begin(), chain.end());
    return chain;
}

class Aligner
{
public:
    Aligner(const Tree& older, const Tree& newer) : old_(older), new_(newer) {}

    NodeMatching Run()
    {
        std::vector<std::pair<int, int>> landmarks;
        FindLandmarks(0, 0, old_.Size(), 0, new_.Size(), landmarks);
        BuildBand(landmarks);

        NodeMatching reference;
        reference.newOf.assign(static_cast<size_t>(old_.Size()), -1);
        reference.oldOf.assign(static_cast<size_t>(new_.Size()), -1);
        for (const auto& [o, n] : landmarks)
        {
            reference.newOf[static_cast<size_t>(o)] = n;
            reference.oldOf[static_cast<size_t>(n)] = o;
        }
        // Each round judges links by the pairs of the round before.
        for (int round = 0; round < kRounds; ++round)
        {
            oldPredictions_.Build(old_, new_, reference.newOf);
            newPredictions_.Build(new_, old_, reference.oldOf);
            reference_ = &reference;
            NodeMatching matching = Align();
            const bool settled = matching.newOf == reference.newOf;
            reference = std::move(matching);
            if (settled)
                break;
        }
        return reference;
    }

private:
    // Pairs of nodes whose key only one node has on each side, within old
    // [oFrom, oTo) and new [nFrom, nTo), as the longest chain that keeps the
    // order; then the same with weaker keys in each large stretch between.
    void FindLandmarks(int level, int oFrom, int oTo, int nFrom, int nTo, std::vector<std::pair<int, int>>& out)
    {
        auto keyOf = [level](const Version& version, int node) {
            const size_t i = static_cast<size_t>(node);
            return level == 0 ? version.contentKey[i] : level == 1 ? version.valueKey[i] : version.placeKey[i];
        };
        struct Seen
        {
            int oldCount = 0, newCount = 0, oldNode = -1, newNode = -1;
        };
        std::unordered_map<uint64_t, Seen> seen;
        seen.reserve(static_cast<size_t>(oTo - oFrom));
        for (int o = oFrom; o < oTo; ++o)
        {
            Seen& s = seen[keyOf(old_, o)];
            ++s.oldCount;
            s.oldNode = o;
        }
        for (int n = nFrom; n < nTo; ++n)
            if (auto found = seen.find(keyOf(new_, n)); found != seen.end())
            {
                ++found->second.newCount;
                found->second.newNode = n;
            }
        std::vector<std::pair<int, int>> pairs;
        for (const auto& [key, s] : seen)
            if (s.oldCount == 1 && s.newCount == 1 &&
                Compatible(level, s.oldNode, s.newNode))
                pairs.emplace_back(s.oldNode, s.newNode);
        std::sort(pairs.begin(), pairs.end());
        const std::vector<std::pair<int, int>> chain = LongestRisingChain(pairs);

        int o = oFrom, n = nFrom;
        for (size_t k = 0; k <= chain.size(); ++k)
        {
            const int oEnd = k < chain.size() ? chain[k].first : oTo;
            const int nEnd = k < chain.size() ? chain[k].second : nTo;
            if (level < 2 && size_t(oEnd - o) * size_t(nEnd - n) > kFullStretch)
                FindLandmarks(level + 1, o, oEnd, n, nEnd, out);
            if (k < chain.size())
            {
                out.push_back(chain[k]);
                o = oEnd + 1;
                n = nEnd + 1;
            }
        }
    }

    // Whether the key really is the same, not a collision of hashes.
    bool Compatible(int level, int o, int n) const
    {
        const TreeNode& a = old_.nodes[static_cast<size_t>(o)];
        const TreeNode& b = new_.nodes[static_cast<size_t>(n)];
        if (a.type != b.type)
            return false;
        const bool place = SamePlace(old_.place[static_cast<size_t>(o)], new_.place[static_cast<size_t>(n)]);
        return level == 0 ? place && DifferingValues(a, b) == 0 : level == 1 ? DifferingValues(a, b) == 0 : place;
    }

    // The cells each row of the alignment may use: around the landmarks, and
    // over the stretches between them.
    void BuildBand(const std::vector<std::pair<int, int>>& landmarks)
    {
        const int rows = old_.Size(), columns = new_.Size();
        lo_.assign(static_cast<size_t>(rows) + 1, INT_MAX);
        hi_.assign(static_cast<size_t>(rows) + 1, INT_MIN);
        auto cover = [&](int row, int from, int to) {
            lo_[static_cast<size_t>(row)] = std::min(lo_[static_cast<size_t>(row)], std::max(from, 0));
            hi_[static_cast<size_t>(row)] = std::max(hi_[static_cast<size_t>(row)], std::min(to, columns));
        };
        cover(0, 0, 0);
        // Cells are counted in nodes taken: pairing old o with new n leads to cell (o + 1, n + 1).
        int ai = 0, aj = 0;
        for (size_t k = 0; k <= landmarks.size(); ++k)
        {
            const bool last = k == landmarks.size();
            const int bi = last ? rows : landmarks[k].first + 1;
            const int bj = last ? columns : landmarks[k].second + 1;
            CoverStretch(ai, aj, bi, bj, cover);
            if (!last)
            {
                // Deep inside a run of landmarks one after the other, the alignment stays on it.
                auto inRun = [&](size_t a, size_t b) {
                    return landmarks[b].first == landmarks[a].first + 1 && landmarks[b].second == landmarks[a].second + 1;
                };
                int before = 0, after = 0;
                for (size_t p = k; p > 0 && before < kDeepRun && inRun(p - 1, p); --p)
                    ++before;
                for (size_t p = k; p + 1 < landmarks.size() && after < kDeepRun && inRun(p, p + 1); ++p)
                    ++after;
                const int slack = before >= kDeepRun && after >= kDeepRun ? kDeepSlack : kSlack;
                cover(bi, bj - slack, bj + slack);
            }
            ai = bi;
            aj = bj;
        }
        // Rows that rise and overlap, so that every cell can be reached.
        for (int i = 1; i <= rows; ++i)
            hi_[static_cast<size_t>(i)] = std::max(hi_[static_cast<size_t>(i)], hi_[static_cast<size_t>(i) - 1]);
        for (int i = rows; i > 0; --i)
            lo_[static_cast<size_t>(i) - 1] = std::min(lo_[static_cast<size_t>(i) - 1], lo_[static_cast<size_t>(i)]);
        for (int i = rows; i > 0; --i)
            hi_[static_cast<size_t>(i) - 1] = std::max(hi_[static_cast<size_t>(i) - 1], lo_[static_cast<size_t>(i)] - 1);
        rowStart_.assign(static_cast<size_t>(rows) + 2, 0);
        for (int i = 0; i <= rows; ++i)
            rowStart_[static_cast<size_t>(i) + 1] =
                rowStart_[static_cast<size_t>(i)] + static_cast<size_t>(hi_[static_cast<size_t>(i)] - lo_[static_cast<size_t>(i)] + 1);
    }

    // The stretch from cell (ai, aj) to cell (bi, bj): all of it when small;
    // else the cells of every path that first deletes or first adds what the
    // two lengths differ by, and, past a budget, a strip along its diagonal.
    template <typename Cover> void CoverStretch(int ai, int aj, int bi, int bj, Cover& cover)
    {
        const size_t rows = size_t(bi - ai + 1), columns = size_t(bj - aj + 1);
        if (rows * columns <= kFullStretch)
        {
            for (int r = ai; r <= bi; ++r)
                cover(r, aj - kSlack, bj + kSlack);
            return;
        }
        const int delta = (bj - aj) - (bi - ai);
        int below = std::min(0, delta) - kSlack, above = std::max(0, delta) + kSlack;
        if (rows * size_t(above - below + 1) > kStretchCells)
        {
            const int half = std::max(kSlack, static_cast<int>(kStretchCells / rows / 2));
            for (int r = ai; r <= bi; ++r)
            {
                const int centre = aj + static_cast<int>(int64_t(r - ai) * (bj - aj) / std::max(1, bi - ai));
                cover(r, std::max(centre - half, aj - kSlack), std::min(centre + half, bj + kSlack));
            }
            return;
        }
        for (int r = ai; r <= bi; ++r)
        {
            const int diagonal = aj + (r - ai);
            cover(r, std::max(diagonal + below, aj - kSlack), std::min(diagonal + above, bj + kSlack));
        }
    }

    // What pairing old node o with new node n costs, given the pairs of the
    // round before for its links; kInfinite when they cannot be one node.
    int64_t PairCost(int o, int n) const
    {
        const TreeNode& a = old_.nodes[static_cast<size_t>(o)];
        const TreeNode& b = new_.nodes[static_cast<size_t>(n)];
        if (a.type != b.type)
            return kInfinite;
        const ImVec2 from = old_.place[static_cast<size_t>(o)], to = new_.place[static_cast<size_t>(n)];
        const bool samePlace = SamePlace(from, to);
        const int differing = DifferingValues(a, b);
        int64_t cost = 0;
        if (!samePlace)
        {
            const float dx = to.x - from.x, dy = to.y - from.y;
            const float distance = std::sqrt(dx * dx + dy * dy);
            cost += kMove + (distance < 4.0f * kNearestSteps ? static_cast<int>(distance / 4.0f) : kNearestSteps);
        }
        cost += int64_t(kValue) * std::min(differing, kMaxValues);

        const std::vector<int>& newOf = reference_->newOf;
        const std::vector<int>& oldOf = reference_->oldOf;
        int agree = 0, disagree = 0;
        for (size_t k = 0; k < a.inputs.size() && k < b.inputs.size(); ++k)
        {
            const int was = a.inputs[k].source, is = b.inputs[k].source;
            if (was < 0 && is < 0)
                continue;
            const int wasNow = was >= 0 ? newOf[static_cast<size_t>(was)] : -1;
            const int isBefore = is >= 0 ? oldOf[static_cast<size_t>(is)] : -1;
            if (was >= 0 && is >= 0 && wasNow == is)
                ++agree;
            else if (wasNow >= 0 || isBefore >= 0)
                ++disagree; // fed by a node that has a partner, and not by the partner's
        }
        const int agreeing = oldPredictions_.Count(o, n);
        agree += agreeing;
        disagree += oldPredictions_.Known(o) - agreeing;
        disagree += newPredictions_.Known(n) - newPredictions_.Count(n, o);

        if (!samePlace && differing > 0 && agree == 0)
            return kInfinite; // moved and edited, and nothing else tells it is the same node
        return cost + int64_t(kDisagree) * std::min(disagree, kMaxLinks) - int64_t(kAgree) * std::min(agree, kMaxLinks);
    }

    // Whether pair (o, n), right after pair (o - 1, n - 1), was dragged with it.
    bool DraggedAlong(int o, int n) const
    {
        if (o == 0 || n == 0)
            return false;
        const ImVec2 a = old_.place[static_cast<size_t>(o)], b = new_.place[static_cast<size_t>(n)];
        const ImVec2 c = old_.place[static_cast<size_t>(o) - 1], d = new_.place[static_cast<size_t>(n) - 1];
        return !SamePlace(a, b) && b.x - a.x == d.x - c.x && b.y - a.y == d.y - c.y;
    }

    bool InRow(int i, int j) const { return j >= lo_[static_cast<size_t>(i)] && j <= hi_[static_cast<size_t>(i)]; }
    size_t Cell(int i, int j) const { return rowStart_[static_cast<size_t>(i)] + static_cast<size_t>(j - lo_[static_cast<size_t>(i)]); }

    // The cheapest alignment within the band. Each cell (i, j) holds the
    // cost of the first i old and j new nodes: `any` way, and `paired` with
    // its last step pairing old i - 1 with new j - 1.
    NodeMatching Align()
    {
        enum : uint8_t { kPair = 0, kDeleted = 1, kAdded = 2, kAfterPair = 4 };
        const int rows = old_.Size(), columns = new_.Size();
        steps_.assign(rowStart_.back(), 0);
        std::vector<int64_t> any, paired, lastAny, lastPaired;
        int64_t best = int64_t(rows) * kDelete + int64_t(columns) * kAppend;
        int bestI = 0, bestJ = 0;
        for (int i = 0; i <= rows; ++i)
        {
            const int lo = lo_[static_cast<size_t>(i)], hi = hi_[static_cast<size_t>(i)];
            any.assign(static_cast<size_t>(hi - lo + 1), kInfinite);
            paired.assign(static_cast<size_t>(hi - lo + 1), kInfinite);
            const int lastLo = i > 0 ? lo_[static_cast<size_t>(i) - 1] : 0;
            for (int j = lo; j <= hi; ++j)
            {
                const size_t here = static_cast<size_t>(j - lo);
                uint8_t step = kAdded;
                int64_t cost = kInfinite;
                if (i == 0 && j == 0)
                    cost = 0;
                if (i > 0 && j > 0 && InRow(i - 1, j - 1))
                {
                    const size_t before = static_cast<size_t>(j - 1 - lastLo);
                    const int64_t pair = PairCost(i - 1, j - 1);
                    if (pair < kInfinite)
                    {
                        int64_t through = kInfinite;
                        if (lastAny[before] < kInfinite)
                            through = lastAny[before] + pair;
                        if (lastPaired[before] < kInfinite)
                        {
                            const int64_t along = lastPaired[before] + pair -
                                                  (DraggedAlong(i - 1, j - 1) ? kMove - kGroupMove : 0);
                            if (along < through)
                            {
                                through = along;
                                step |= kAfterPair;
                            }
                        }
                        paired[here] = through;
                        if (through < cost)
                        {
                            cost = through;
                            step = static_cast<uint8_t>((step & kAfterPair) | kPair);
                        }
                    }
                }
                if (i > 0 && InRow(i - 1, j) && lastAny[static_cast<size_t>(j - lastLo)] < kInfinite &&
                    lastAny[static_cast<size_t>(j - lastLo)] + kDelete < cost)
                {
                    cost = lastAny[static_cast<size_t>(j - lastLo)] + kDelete;
                    step = static_cast<uint8_t>((step & kAfterPair) | kDeleted);
                }
                if (j > lo && any[here - 1] < kInfinite && any[here - 1] + kInsert < cost)
                {
                    cost = any[here - 1] + kInsert;
                    step = static_cast<uint8_t>((step & kAfterPair) | kAdded);
                }
                any[here] = cost;
                steps_[Cell(i, j)] = step;
                if (paired[here] < kInfinite)
                {
                    const int64_t total = paired[here] + int64_t(rows - i) * kDelete + int64_t(columns - j) * kAppend;
                    if (total < best)
                    {
                        best = total;
                        bestI = i;
                        bestJ = j;
                    }
                }
            }
            std::swap(any, lastAny);
            std::swap(paired, lastPaired);
        }

        NodeMatching matching;
        matching.newOf.assign(static_cast<size_t>(rows), -1);
        matching.oldOf.assign(static_cast<size_t>(columns), -1);
        int i = bestI, j = bestJ;
        bool inPair = i > 0;
        while (i > 0 || j > 0)
        {
            const uint8_t step = steps_[Cell(i, j)];
            if (inPair)
            {
                matching.newOf[static_cast<size_t>(i) - 1] = j - 1;
                matching.oldOf[static_cast<size_t>(j) - 1] = i - 1;
                inPair = (step & kAfterPair) != 0;
                --i;
                --j;
            }
            else if ((step & 3) == kPair)
                inPair = true;
            else if ((step & 3) == kDeleted)
                --i;
            else
                --j;
        }
        return matching;
    }

    Version old_, new_;
    std::vector<int> lo_, hi_;   // per row: the first and last column it may use
    std::vector<size_t> rowStart_; // where each row's cells start in steps_
    std::vector<uint8_t> steps_;
    Predictions oldPredictions_, newPredictions_;
    const NodeMatching* reference_ = nullptr;
};

} // namespace

NodeMatching MatchNodes(const Tree& older, const Tree& newer)
{
    return Aligner(older, newer).Run();
}
