#include "layout.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <tuple>

namespace {

constexpr int kSweepRounds = 4; // each one sweep away from layer 0 and one back

// A link between two neighbouring layers: `upper` (the feeding side, one
// layer further out) to `lower`. Links across several layers become a chain
// of these through placeholders.
struct Step
{
    int upper, lower;
    float upperY, lowerY; // pin heights within each end; 0 at a placeholder
    int input;            // which input of the link's real end
};

// One block of the layout: its vertices (real nodes, then placeholders),
// their layers and the steps between them.
class Block
{
public:
    Block(const LayoutGraph& graph, const LayoutSpacing& spacing, const std::vector<int>& members, int root)
        : graph_(graph), spacing_(spacing), members_(members), root_(root)
    {
    }

    // Lays the block out with its layer 0's right edge at `right`; returns
    // the vertical extent of what it placed in `top` and `bottom`.
    void Run(float right, std::vector<ImVec2>& positions, float& top, float& bottom)
    {
        Index();
        Orient();
        AssignLayers();
        MakeSteps();
        Order();
        PlaceY();
        PlaceX(right, positions, top, bottom);
    }

private:
    int Count() const { return static_cast<int>(members_.size()); }

    void Index()
    {
        local_.assign(graph_.nodes.size(), -1);
        for (int i = 0; i < Count(); ++i)
            local_[static_cast<size_t>(members_[static_cast<size_t>(i)])] = i;
        sources_.assign(members_.size(), {});
        targets_.assign(members_.size(), {});
        for (size_t l = 0; l < graph_.links.size(); ++l)
        {
            const LayoutLink& link = graph_.links[l];
            if (link.from < 0 || link.to < 0 || link.from == link.to)
                continue;
            const int from = local_[static_cast<size_t>(link.from)], to = local_[static_cast<size_t>(link.to)];
            if (from < 0 || to < 0)
                continue;
            sources_[static_cast<size_t>(to)].push_back(static_cast<int>(l));
            targets_[static_cast<size_t>(from)].push_back(static_cast<int>(l));
        }
        // Feeders in the order of the inputs they feed.
        for (std::vector<int>& links : sources_)
            std::stable_sort(links.begin(), links.end(),
                             [&](int a, int b) { return graph_.links[static_cast<size_t>(a)].input < graph_.links[static_cast<size_t>(b)].input; });
    }

    const LayoutNode& NodeOf(int v) const { return graph_.nodes[static_cast<size_t>(members_[static_cast<size_t>(v)])]; }
    int Local(int node) const { return local_[static_cast<size_t>(node)]; }

    // A depth-first walk from the ends of the flow against it, through the
    // feeders in input order: its finishing order says which links close a
    // cycle, its visiting order is the first order within the layers.
    void Orient()
    {
        std::vector<int> starts;
        if (root_ >= 0)
            starts.push_back(Local(root_));
        else
        {
            for (int v = 0; v < Count(); ++v)
                if (targets_[static_cast<size_t>(v)].empty())
                    starts.push_back(v);
            std::stable_sort(starts.begin(), starts.end(), [&](int a, int b) {
                return std::make_pair(NodeOf(a).position.y, NodeOf(a).position.x) <
                       std::make_pair(NodeOf(b).position.y, NodeOf(b).position.x);
            });
            // A cycle that feeds nothing else has no such end: any of it will do.
            for (int v = 0; v < Count(); ++v)
                starts.push_back(v);
        }
        visited_.assign(members_.size(), -1);
        finished_.assign(members_.size(), -1);
        int visits = 0, finishes = 0;
        std::vector<std::pair<int, size_t>> stack; // vertex, next feeder to look at
        for (int start : starts)
        {
            if (visited_[static_cast<size_t>(start)] >= 0)
                continue;
            visited_[static_cast<size_t>(start)] = visits++;
            stack.emplace_back(start, 0);
            while (!stack.empty())
            {
                auto& [v, next] = stack.back();
                const std::vector<int>& feeders = sources_[static_cast<size_t>(v)];
                if (next < feeders.size())
                {
                    const int source = Local(graph_.links[static_cast<size_t>(feeders[next++])].from);
                    if (visited_[static_cast<size_t>(source)] < 0)
                    {
                        visited_[static_cast<size_t>(source)] = visits++;
                        stack.emplace_back(source, 0);
                    }
                    continue;
                }
                finished_[static_cast<size_t>(v)] = finishes++;
                stack.pop_back();
            }
        }
    }

    // A link runs with the flow unless it closes a cycle: its target then
    // finished first.
    bool Kept(const LayoutLink& link) const
    {
        return finished_[static_cast<size_t>(Local(link.to))] > finished_[static_cast<size_t>(Local(link.from))];
    }

    void AssignLayers()
    {
        std::vector<int> byFinish(members_.size());
        for (int v = 0; v < Count(); ++v)
            byFinish[static_cast<size_t>(finished_[static_cast<size_t>(v)])] = v;
        layer_.assign(members_.size(), 0);
        // Targets finish after their feeders: the latest first.
        for (auto v = byFinish.rbegin(); v != byFinish.rend(); ++v)
        {
            int layer = 0;
            for (int l : targets_[static_cast<size_t>(*v)])
            {
                const LayoutLink& link = graph_.links[static_cast<size_t>(l)];
                if (Kept(link))
                    layer = std::max(layer, layer_[static_cast<size_t>(Local(link.to))] + 1);
            }
            layer_[static_cast<size_t>(*v)] = layer;
        }
        layers_ = 1 + *std::max_element(layer_.begin(), layer_.end());
    }

    // Links across several layers pass through placeholders, one chain per
    // feeding node that all its far links branch off: they keep room for the
    // links and count in the ordering. Past a budget a far link gets no
    // chain and counts for nothing, so the work stays near linear.
    void MakeSteps()
    {
        const size_t budget = 4 * members_.size() + 64;
        struct Far
        {
            int target;
            float fromY, toY;
            int input;
        };
        std::vector<Far> far;
        std::vector<int> chain; // chain[k]: the vertex k + 1 layers below the feeder's
        for (int v = 0; v < Count(); ++v)
        {
            const int layer = layer_[static_cast<size_t>(v)];
            far.clear();
            int lowest = layer;
            for (int l : targets_[static_cast<size_t>(v)])
            {
                const LayoutLink& link = graph_.links[static_cast<size_t>(l)];
                if (!Kept(link))
                    continue;
                const int target = Local(link.to);
                far.push_back({target, link.fromY, link.toY, link.input});
                lowest = std::min(lowest, layer_[static_cast<size_t>(target)]);
            }
            if (far.empty())
                continue;
            // The chain from the feeder's layer down to just above its lowest target.
            const int length = layer - lowest - 1;
            const bool chained = length > 0 && layer_.size() - members_.size() + static_cast<size_t>(length) <= budget;
            chain.clear();
            int input = INT32_MAX;
            for (const Far& link : far)
                input = std::min(input, link.input);
            for (int k = 0; chained && k < length; ++k)
            {
                const int placeholder = static_cast<int>(layer_.size());
                layer_.push_back(layer - 1 - k);
                visited_.push_back(visited_[static_cast<size_t>(v)]);
                const int upper = k == 0 ? v : chain.back();
                steps_.push_back({upper, placeholder, k == 0 ? far.front().fromY : 0.0f, 0.0f, input});
                chain.push_back(placeholder);
            }
            for (const Far& link : far)
            {
                const int above = layer - layer_[static_cast<size_t>(link.target)] - 1; // layers between
                if (above == 0)
                    steps_.push_back({v, link.target, link.fromY, link.toY, link.input});
                else if (chained)
                    steps_.push_back({chain[static_cast<size_t>(above - 1)], link.target, 0.0f, link.toY, link.input});
            }
        }
        const size_t vertices = layer_.size();
        uppers_.assign(vertices, {});
        lowers_.assign(vertices, {});
        for (size_t s = 0; s < steps_.size(); ++s)
        {
            uppers_[static_cast<size_t>(steps_[s].lower)].push_back(static_cast<int>(s));
            lowers_[static_cast<size_t>(steps_[s].upper)].push_back(static_cast<int>(s));
        }
        rows_.assign(static_cast<size_t>(layers_), {});
        for (size_t v = 0; v < vertices; ++v)
            rows_[static_cast<size_t>(layer_[v])].push_back(static_cast<int>(v));
        place_.assign(vertices, 0);
    }

    bool IsReal(int v) const { return v < Count(); }

    void Number(int layer)
    {
        const std::vector<int>& row = rows_[static_cast<size_t>(layer)];
        for (size_t i = 0; i < row.size(); ++i)
            place_[static_cast<size_t>(row[i])] = static_cast<int>(i);
    }

    // Sorts a layer by the mean place of its neighbours in the layer
    // toward (`towardRoot`) or away from layer 0. A vertex without such
    // neighbours keeps its place; ties keep the order of the inputs fed.
    void SortLayer(int layer, bool towardRoot)
    {
        std::vector<int>& row = rows_[static_cast<size_t>(layer)];
        std::vector<std::tuple<double, int, int, int>> keys; // barycentre, input, old place, vertex
        keys.reserve(row.size());
        for (int v : row)
        {
            const std::vector<int>& steps = towardRoot ? lowers_[static_cast<size_t>(v)] : uppers_[static_cast<size_t>(v)];
            double sum = 0;
            int input = INT32_MAX;
            for (int s : steps)
            {
                const Step& step = steps_[static_cast<size_t>(s)];
                sum += place_[static_cast<size_t>(towardRoot ? step.lower : step.upper)];
                input = std::min(input, step.input);
            }
            const int old = place_[static_cast<size_t>(v)];
            const double key = steps.empty() ? old : sum / static_cast<double>(steps.size());
            keys.emplace_back(key, towardRoot ? input : 0, old, v);
        }
        std::sort(keys.begin(), keys.end());
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = std::get<3>(keys[i]);
        Number(layer);
    }

    // Crossings between layer `layer` and the one beyond it: the steps
    // sorted by their lower ends, then inversions of their upper ends.
    int64_t Crossings(int layer) const
    {
        std::vector<std::pair<int, int>> ends;
        for (int v : rows_[static_cast<size_t>(layer)])
            for (int s : uppers_[static_cast<size_t>(v)])
                ends.emplace_back(place_[static_cast<size_t>(v)], place_[static_cast<size_t>(steps_[static_cast<size_t>(s)].upper)]);
        std::sort(ends.begin(), ends.end());
        const size_t width = rows_[static_cast<size_t>(layer + 1)].size();
        std::vector<int> tree(width + 1, 0); // counts of upper places seen, a Fenwick tree
        int64_t crossings = 0;
        for (size_t i = 0; i < ends.size(); ++i)
        {
            int seenAtOrBelow = 0;
            for (int k = ends[i].second + 1; k > 0; k -= k & -k)
                seenAtOrBelow += tree[static_cast<size_t>(k)];
            crossings += static_cast<int64_t>(i) - seenAtOrBelow;
            for (size_t k = static_cast<size_t>(ends[i].second) + 1; k <= width; k += k & (~k + 1))
                ++tree[k];
        }
        return crossings;
    }

    int64_t AllCrossings() const
    {
        int64_t total = 0;
        for (int layer = 0; layer + 1 < layers_; ++layer)
            total += Crossings(layer);
        return total;
    }

    void Order()
    {
        // First: layer 0 in visiting order, each next one after its neighbours toward it.
        std::vector<int>& first = rows_[0];
        std::sort(first.begin(), first.end(), [&](int a, int b) { return visited_[static_cast<size_t>(a)] < visited_[static_cast<size_t>(b)]; });
        Number(0);
        for (int layer = 1; layer < layers_; ++layer)
        {
            std::vector<int>& row = rows_[static_cast<size_t>(layer)];
            std::sort(row.begin(), row.end(), [&](int a, int b) { return visited_[static_cast<size_t>(a)] < visited_[static_cast<size_t>(b)]; });
            Number(layer);
            SortLayer(layer, true);
        }
        int64_t best = AllCrossings();
        std::vector<std::vector<int>> bestRows = rows_;
        for (int round = 0; round < kSweepRounds && best > 0; ++round)
        {
            for (int layer = layers_ - 2; layer >= 0; --layer)
                SortLayer(layer, false);
            for (int layer = 1; layer < layers_; ++layer)
                SortLayer(layer, true);
            const int64_t crossings = AllCrossings();
            if (crossings < best)
            {
                best = crossings;
                bestRows = rows_;
            }
        }
        rows_ = std::move(bestRows);
        for (int layer = 0; layer < layers_; ++layer)
            Number(layer);
    }

    float Height(int v) const { return IsReal(v) ? NodeOf(v).size.y : 0.0f; }
    float Width(int v) const { return IsReal(v) ? NodeOf(v).size.x : 0.0f; }

    float Gap(int a, int b) const
    {
        return IsReal(a) && IsReal(b) ? spacing_.nodeGap : spacing_.nodeGap * 0.5f;
    }

    // Tops as near the wanted ones as the order and the gaps allow, by least
    // squares: shifted by what lies above, the tops must not decrease, which
    // pooling adjacent violators solves in one pass.
    void Pack(const std::vector<int>& row, const std::vector<float>& wanted)
    {
        const size_t n = row.size();
        std::vector<double> offset(n, 0.0);
        for (size_t i = 1; i < n; ++i)
            offset[i] = offset[i - 1] + Height(row[i - 1]) + Gap(row[i - 1], row[i]);
        struct Pool
        {
            double sum;
            size_t count;
            double Mean() const { return sum / static_cast<double>(count); }
        };
        std::vector<Pool> pools;
        pools.reserve(n);
        for (size_t i = 0; i < n; ++i)
        {
            pools.push_back({wanted[i] - offset[i], 1});
            while (pools.size() > 1 && pools[pools.size() - 2].Mean() > pools.back().Mean())
            {
                pools[pools.size() - 2].sum += pools.back().sum;
                pools[pools.size() - 2].count += pools.back().count;
                pools.pop_back();
            }
        }
        size_t i = 0;
        for (const Pool& pool : pools)
            for (size_t k = 0; k < pool.count; ++k, ++i)
                top_[static_cast<size_t>(row[i])] = static_cast<float>(std::round(pool.Mean() + offset[i]));
    }

    void PlaceY()
    {
        top_.assign(layer_.size(), 0.0f);
        std::vector<float> wanted;
        for (int layer = 0; layer < layers_; ++layer)
        {
            const std::vector<int>& row = rows_[static_cast<size_t>(layer)];
            wanted.assign(row.size(), 0.0f);
            for (size_t i = 0; i < row.size(); ++i)
            {
                const int v = row[i];
                const std::vector<int>& steps = lowers_[static_cast<size_t>(v)];
                if (steps.empty())
                {
                    wanted[i] = IsReal(v) ? NodeOf(v).position.y : 0.0f;
                    continue;
                }
                // Level with the pins it feeds.
                double sum = 0;
                for (int s : steps)
                {
                    const Step& step = steps_[static_cast<size_t>(s)];
                    sum += top_[static_cast<size_t>(step.lower)] + step.lowerY - step.upperY;
                }
                wanted[i] = static_cast<float>(sum / static_cast<double>(steps.size()));
            }
            Pack(row, wanted);
        }
    }

    void PlaceX(float right, std::vector<ImVec2>& positions, float& top, float& bottom)
    {
        top = FLT_MAX;
        bottom = -FLT_MAX;
        for (int layer = 0; layer < layers_; ++layer)
        {
            float widest = 0;
            for (int v : rows_[static_cast<size_t>(layer)])
            {
                if (!IsReal(v))
                    continue;
                const ImVec2 size = NodeOf(v).size;
                // Right-aligned: every output of a layer ends at one line.
                positions[static_cast<size_t>(members_[static_cast<size_t>(v)])] =
                    ImVec2(std::round(right - size.x), top_[static_cast<size_t>(v)]);
                widest = std::max(widest, Width(v));
                top = std::min(top, top_[static_cast<size_t>(v)]);
                bottom = std::max(bottom, top_[static_cast<size_t>(v)] + size.y);
            }
            right -= widest + spacing_.layerGap;
        }
    }

    const LayoutGraph& graph_;
    const LayoutSpacing& spacing_;
    const std::vector<int>& members_;
    const int root_;
    std::vector<int> local_;                          // per graph node: its vertex here, or -1
    std::vector<std::vector<int>> sources_, targets_; // per real vertex: links in and out
    std::vector<int> visited_, finished_;             // the walk's orders
    std::vector<int> layer_;                          // per vertex
    int layers_ = 0;
    std::vector<Step> steps_;
    std::vector<std::vector<int>> uppers_, lowers_; // per vertex: its steps out toward and away from layer 0
    std::vector<std::vector<int>> rows_;            // per layer: its vertices in order
    std::vector<int> place_;                        // per vertex: its place in its row
    std::vector<float> top_;                        // per vertex
};

} // namespace

std::vector<ImVec2> LayeredLayout(const LayoutGraph& graph, const LayoutSpacing& spacing)
{
    const size_t count = graph.nodes.size();
    std::vector<ImVec2> positions(count);
    for (size_t i = 0; i < count; ++i)
        positions[i] = graph.nodes[i].position;
    if (count == 0)
        return positions;

    // What reaches the root, against the links from it.
    const bool rooted = graph.root >= 0 && static_cast<size_t>(graph.root) < count;
    std::vector<bool> reaches(count, false);
    if (rooted)
    {
        std::vector<std::vector<int>> feeders(count);
        for (const LayoutLink& link : graph.links)
            if (link.from >= 0 && link.to >= 0 && static_cast<size_t>(link.from) < count && static_cast<size_t>(link.to) < count)
                feeders[static_cast<size_t>(link.to)].push_back(link.from);
        std::vector<int> walk = {graph.root};
        reaches[static_cast<size_t>(graph.root)] = true;
        while (!walk.empty())
        {
            const int at = walk.back();
            walk.pop_back();
            for (int from : feeders[static_cast<size_t>(at)])
                if (!reaches[static_cast<size_t>(from)])
                {
                    reaches[static_cast<size_t>(from)] = true;
                    walk.push_back(from);
                }
        }
    }
    std::vector<int> tree, rest;
    for (size_t i = 0; i < count; ++i)
        (reaches[i] ? tree : rest).push_back(static_cast<int>(i));

    float top = 0, bottom = 0;
    if (rooted)
    {
        const LayoutNode& root = graph.nodes[static_cast<size_t>(graph.root)];
        Block(graph, spacing, tree, graph.root).Run(root.position.x + root.size.x, positions, top, bottom);
    }
    if (rest.empty())
        return positions;

    // The rest keeps the top-right corner of its bounds, or goes below the tree.
    float right = -FLT_MAX, restTop = FLT_MAX;
    for (int i : rest)
    {
        const LayoutNode& node = graph.nodes[static_cast<size_t>(i)];
        right = std::max(right, node.position.x + node.size.x);
        restTop = std::min(restTop, node.position.y);
    }
    if (rooted)
    {
        const LayoutNode& root = graph.nodes[static_cast<size_t>(graph.root)];
        right = root.position.x + root.size.x;
        restTop = std::round(bottom + spacing.blockGap);
    }
    float placedTop = 0, placedBottom = 0;
    Block(graph, spacing, rest, -1).Run(std::round(right), positions, placedTop, placedBottom);
    const float shift = restTop - placedTop;
    for (int i : rest)
        positions[static_cast<size_t>(i)].y += shift;
    return positions;
}
