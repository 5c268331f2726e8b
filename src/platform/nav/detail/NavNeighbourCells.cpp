#include "platform/nav/detail/NavNeighbourCells.h"

#include "platform/nav/detail/RankedInsert.h"

#include <DetourCommon.h>
#include <DetourMath.h>

#include <algorithm>
#include <numeric>

namespace Ostrel::Platform {

namespace {

// Agents gathered per neighbour query before the nearest are kept.
constexpr int MaxGathered = 32;
// Cells a flat table may hold before the crowd falls back to a sorted list of cells.
constexpr std::int64_t MaxFlatCells = 1 << 18;

} // namespace

void NavNeighbourCells::Init(int pool, float size)
{
    poolSize = pool;
    cellSize = size;
    invCellSize = 1.0f / size;
    items.reserve(static_cast<std::size_t>(pool));
}

void NavNeighbourCells::Build(dtCrowdAgent* const* agents, int count)
{
    items.clear();
    bodies.resize(static_cast<std::size_t>(count));
    int bounds[4] = {0xffff, 0xffff, -0xffff, -0xffff};
    for (int i = 0; i < count; ++i) {
        const float* p = agents[i]->npos;
        const float r = agents[i]->params.radius;
        bodies[static_cast<std::size_t>(i)] = {p[0], p[1], p[2], agents[i]->params.height};
        const int iminx = static_cast<int>(dtMathFloorf((p[0] - r) * invCellSize));
        const int iminy = static_cast<int>(dtMathFloorf((p[2] - r) * invCellSize));
        const int imaxx = static_cast<int>(dtMathFloorf((p[0] + r) * invCellSize));
        const int imaxy = static_cast<int>(dtMathFloorf((p[2] + r) * invCellSize));
        for (int y = iminy; y <= imaxy; ++y) {
            for (int x = iminx; x <= imaxx; ++x) {
                // Detour's grid drops what does not fit its pool; so does this.
                if (static_cast<int>(items.size()) >= poolSize) continue;
                items.push_back({x, y, static_cast<unsigned short>(i)});
                bounds[0] = std::min(bounds[0], x);
                bounds[1] = std::min(bounds[1], y);
                bounds[2] = std::max(bounds[2], x);
                bounds[3] = std::max(bounds[3], y);
            }
        }
    }
    if (seen.size() < static_cast<std::size_t>(count)) seen.assign(static_cast<std::size_t>(count), stamp);
    ordered.resize(items.size());
    if (items.empty()) {
        flat = true;
        minX = minY = 0;
        width = height = 0;
        cellStart.assign(1, 0);
        return;
    }
    minX = bounds[0];
    minY = bounds[1];
    width = bounds[2] - bounds[0] + 1;
    height = bounds[3] - bounds[1] + 1;
    flat = static_cast<std::int64_t>(width) * height <= MaxFlatCells;
    const auto key = [&](const Item& item) {
        return static_cast<std::int64_t>(item.y - minY) * width + (item.x - minX);
    };
    if (flat) {
        cellStart.assign(static_cast<std::size_t>(width * height) + 1, 0);
        for (const Item& item : items) ++cellStart[static_cast<std::size_t>(key(item)) + 1];
        std::partial_sum(cellStart.begin(), cellStart.end(), cellStart.begin());
        // Filled from the last item added, so each cell lists its agents last-added first.
        cursor.assign(cellStart.begin(), cellStart.end() - 1);
        for (std::size_t i = items.size(); i-- > 0;) {
            const auto cell = static_cast<std::size_t>(key(items[i]));
            ordered[static_cast<std::size_t>(cursor[cell]++)] = items[i].id;
        }
        return;
    }
    std::vector<std::size_t> order(items.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const std::int64_t ka = key(items[a]);
        const std::int64_t kb = key(items[b]);
        return ka != kb ? ka < kb : a > b;
    });
    cellKeys.clear();
    sparseStart.clear();
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::int64_t k = key(items[order[i]]);
        if (cellKeys.empty() || cellKeys.back() != k) {
            cellKeys.push_back(k);
            sparseStart.push_back(static_cast<int>(i));
        }
        ordered[i] = items[order[i]].id;
    }
    sparseStart.push_back(static_cast<int>(order.size()));
}

// How many agents the cell lists, and where they start in `ordered`.
int NavNeighbourCells::SparseRange(std::int64_t key, int& begin) const
{
    const auto found = std::lower_bound(cellKeys.begin(), cellKeys.end(), key);
    if (found == cellKeys.end() || *found != key) return 0;
    const auto at = static_cast<std::size_t>(found - cellKeys.begin());
    begin = sparseStart[at];
    return sparseStart[at + 1] - begin;
}

// The agents touching the cells of the box, cell row by row, each once, up to maxIds.
int NavNeighbourCells::Query(float minx, float miny, float maxx, float maxy, unsigned short* ids, int maxIds)
{
    const int iminx = std::max(static_cast<int>(dtMathFloorf(minx * invCellSize)), minX);
    const int iminy = std::max(static_cast<int>(dtMathFloorf(miny * invCellSize)), minY);
    const int imaxx = std::min(static_cast<int>(dtMathFloorf(maxx * invCellSize)), minX + width - 1);
    const int imaxy = std::min(static_cast<int>(dtMathFloorf(maxy * invCellSize)), minY + height - 1);
    if (++stamp == 0) {
        std::fill(seen.begin(), seen.end(), 0u);
        stamp = 1;
    }
    int n = 0;
    for (int y = iminy; y <= imaxy; ++y) {
        const std::int64_t row = static_cast<std::int64_t>(y - minY) * width - minX;
        for (int x = iminx; x <= imaxx; ++x) {
            int begin = 0;
            int end = 0;
            if (flat) {
                begin = cellStart[static_cast<std::size_t>(row + x)];
                end = cellStart[static_cast<std::size_t>(row + x) + 1];
            } else {
                end = begin + SparseRange(row + x, begin);
            }
            // Without branches on what was seen (about half the items in a pack are agents met
            // in an earlier cell); done once maxIds are in, as nothing later could change them.
            for (int i = begin; i < end; ++i) {
                const unsigned short id = ordered[static_cast<std::size_t>(i)];
                const bool fresh = seen[id] != stamp;
                seen[id] = stamp;
                ids[n] = id;
                n += fresh;
                if (n == maxIds) return n;
            }
        }
    }
    return n;
}

// The nearest agents (by index into the active list) within `range` of agent `self` and within
// reach of its height, from those the query gathers.
int NavNeighbourCells::Nearest(int self, float range, dtCrowdNeighbour* result)
{
    const Body& me = bodies[static_cast<std::size_t>(self)];
    unsigned short ids[MaxGathered];
    const int nids = Query(me.x - range, me.z - range, me.x + range, me.z + range, ids, MaxGathered);
    // The tests first, without branches, then the nearest kept from those that pass, in the
    // order gathered.
    struct Candidate {
        int id;
        float distSqr;
    };
    Candidate passed[MaxGathered];
    int npassed = 0;
    for (int i = 0; i < nids; ++i) {
        const Body& other = bodies[ids[i]];
        float diff[3] = {me.x - other.x, me.y - other.y, me.z - other.z};
        const bool level = !(dtMathFabsf(diff[1]) >= (me.height + other.height) / 2.0f);
        diff[1] = 0;
        const float distSqr = dtVlenSqr(diff);
        passed[npassed] = {ids[i], distSqr};
        npassed += ids[i] != self && level && !(distSqr > dtSqr(range));
    }
    // Kept by distance, nearest first.
    const auto nearer = [](const dtCrowdNeighbour& a, const dtCrowdNeighbour& b) { return a.dist < b.dist; };
    int n = 0;
    for (int i = 0; i < npassed; ++i)
        n = RankedInsert(result, n, DT_CROWDAGENT_MAX_NEIGHBOURS, dtCrowdNeighbour{passed[i].id, passed[i].distSqr}, nearer);
    return n;
}

} // namespace Ostrel::Platform
