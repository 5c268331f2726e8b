#pragma once

// Private to navigation: the neighbour search of the agent crowd.

#include <DetourCrowd.h>

#include <cstdint>
#include <vector>

namespace Ostrel::Platform {

// The agents of one crowd step by the cells their bounds touch, rebuilt once per step. A cell
// lists its agents last-added first and a query walks the cells row by row, as Detour's
// proximity grid does, so a query keeps the same first agents when it finds more than it can
// keep; a per-agent stamp instead of a scan of the ids gathered so far tells the ones seen.
class NavNeighbourCells {
public:
    void Init(int poolSize, float cellSize);
    void Build(dtCrowdAgent* const* agents, int count);
    int Nearest(int self, float range, dtCrowdNeighbour* result);

private:
    struct Item {
        int x;
        int y;
        unsigned short id;
    };
    // What the neighbour test reads of each agent, side by side rather than spread over the
    // large agent records.
    struct Body {
        float x;
        float y;
        float z;
        float height;
    };
    int Query(float minX, float minY, float maxX, float maxY, unsigned short* ids, int maxIds);
    int SparseRange(std::int64_t key, int& begin) const;

    float cellSize = 1.0f;
    float invCellSize = 1.0f;
    int poolSize = 0;
    std::vector<Item> items;
    std::vector<Body> bodies; // per agent of the active list
    // The flat table over the cells the agents touch; a crowd spread too wide for one falls
    // back to a sorted list of cells.
    int minX = 0;
    int minY = 0;
    int width = 0;
    int height = 0;
    bool flat = true;
    std::vector<int> cellStart;          // flat: width * height + 1 offsets into ordered
    std::vector<int> cursor;             // flat: where each cell's next id goes while filling
    std::vector<std::int64_t> cellKeys;  // sparse: sorted keys of the cells in use
    std::vector<int> sparseStart;        // sparse: offsets per key, one more than keys
    std::vector<unsigned short> ordered; // agent ids grouped by cell
    std::vector<std::uint32_t> seen;     // per agent: the query that gathered it last
    std::uint32_t stamp = 0;
};

} // namespace Ostrel::Platform
