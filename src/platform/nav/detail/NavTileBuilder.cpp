/*
 * Turns the geometry around one grid tile into packed Detour tile data by running the Recast
 * stages in sequence. Build gathers the sources that overlap the padded tile box, voxelises them,
 * clears what an agent cannot stand on, and then derives regions, contours, polygons and height
 * detail. Each stage reads the result of an earlier one, so their order is fixed, and a stage that
 * fails or leaves nothing ends the build with an empty TileData. The triangle and area buffers are
 * members reused from call to call, while messages grows across calls until its owner empties it.
 */
#include "platform/nav/detail/NavTileBuilder.h"

#include "platform/nav/detail/NavGeometry.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace Ostrel::Platform {

namespace {

// Recast reports failures through its context; they are kept for the engine log.
class BuildContext final : public rcContext {
public:
    // Passing true switches the base context's logging on; without it doLog would not be reached.
    // The vector is held by reference and must outlive the context.
    explicit BuildContext(std::vector<std::string>& messages) : rcContext(true), messages(messages) {}

protected:
    void doLog(const rcLogCategory category, const char* message, const int length) override
    {
        // Progress and warning entries are dropped. The text is copied by its given length, since
        // the message pointer is only good during the call.
        if (category == RC_LOG_ERROR)
            messages.push_back("navigation build: " + std::string(message, static_cast<std::size_t>(length)));
    }

private:
    std::vector<std::string>& messages;
};

// Recast objects come from its own allocator, so plain delete would be wrong for them. This and
// the four deleters below let each early return in Build release what was made so far.
struct HeightfieldFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactFree {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourFree {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshFree {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailFree {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// A Detour filter passes a polygon only if it shares a flag bit with the filter's include mask, so
// a polygon left at 0 cannot be walked.
constexpr unsigned short WalkableFlag = 1;

} // namespace

NavTileBuilder::NavTileBuilder(const NavBuildSettings& settings, const NavGrid& grid) : settings(settings), grid(grid)
{
    // Rounded up so the margin is never thinner than the agent: radius 0.5 with voxels of 0.2
    // gives 2.5, hence 3, and a border of 6. Erosion also eats inward from the rim of the voxel
    // field, so the border must be wider than the radius to keep that loss outside the tile.
    const int walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / settings.voxelSize));
    borderSize = walkableRadius + 3;
}

Aabb NavTileBuilder::InputBounds(int tileX, int tileZ) const
{
    // With an origin of 0, tiles of 16 and a border of 6 voxels of 0.2, the border is 1.2 and tile
    // 1 reads from 14.8 to 33.2. Only x and z grow; y already spans the full range.
    const float border = static_cast<float>(borderSize) * settings.voxelSize;
    const glm::vec3 lo = grid.origin + glm::vec3(static_cast<float>(tileX) * grid.tileWorld - border, 0.0f,
                                                 static_cast<float>(tileZ) * grid.tileWorld - border);
    const glm::vec3 hi = lo + glm::vec3(grid.tileWorld + 2.0f * border, grid.height, grid.tileWorld + 2.0f * border);
    return {lo, hi};
}

NavTileBuilder::TileData NavTileBuilder::Build(const NavGeometry& geometry, int tileX, int tileZ)
{
    const Aabb input = InputBounds(tileX, tileZ);
    tileTriangles.clear();
    // A source is taken whole even if it only touches the box; rasterising clips it to the field.
    // Only indices are copied, and they still refer to the geometry's shared vertex array.
    for (const NavGeometry::Source& s : geometry.sources()) {
        if (!s.bounds.Overlaps(input)) continue;
        const int* first = geometry.triangles().data() + static_cast<std::size_t>(s.firstTriangle) * 3;
        tileTriangles.insert(tileTriangles.end(), first, first + static_cast<std::size_t>(s.triangleCount) * 3);
    }
    if (tileTriangles.empty()) return {};
    const int triangleCount = static_cast<int>(tileTriangles.size() / 3);

    const float cs = settings.voxelSize;
    // Cells are half as high as they are wide, but not below 0.05: width 0.2 gives 0.1, width 0.06
    // gives 0.05.
    const float ch = std::max(0.05f, cs * 0.5f);
    rcConfig cfg{};
    cfg.cs = cs;
    cfg.ch = ch;
    cfg.walkableSlopeAngle = settings.maxSlope;
    // Height and radius round up and climb rounds down, so voxel rounding never lets an agent
    // through where it would not fit. With ch 0.1, a height of 1.75 becomes 18 cells and a climb
    // of 0.45 becomes 4.
    cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / ch));
    cfg.walkableClimb = static_cast<int>(std::floor(settings.maxClimb / ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cs);
    cfg.maxSimplificationError = 1.3f;
    // Converts a world area to a cell count: 2 square units at voxel size 0.25 are 32 cells. The
    // merge limit below is already in cells, so its world size changes with the voxel size.
    cfg.minRegionArea = static_cast<int>(settings.minRegionArea / (cs * cs));
    cfg.mergeRegionArea = 400;
    // Detour refuses tiles whose polygons have more vertices than this constant.
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = settings.tileSize;
    cfg.borderSize = borderSize;
    // The border lies on both sides: 64 cells with a border of 6 make 76. The grid's tileWorld has
    // to equal tileSize times voxelSize, or this count and the bounds below disagree.
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.width;
    cfg.detailSampleDist = cs * 6.0f;
    cfg.detailSampleMaxError = ch;
    cfg.bmin[0] = input.min.x;
    cfg.bmin[1] = input.min.y;
    cfg.bmin[2] = input.min.z;
    cfg.bmax[0] = input.max.x;
    cfg.bmax[1] = input.max.y;
    cfg.bmax[2] = input.max.z;

    BuildContext ctx(messages);
    std::unique_ptr<rcHeightfield, HeightfieldFree> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) return {};
    // Marking writes only the triangles gentle enough to walk on, so the rest must start at 0, the
    // null area. Steep ones are still rasterised and act as obstacles.
    areas.assign(static_cast<std::size_t>(triangleCount), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, geometry.vertices().data(), geometry.vertexCount(),
                            tileTriangles.data(), triangleCount, areas.data());
    if (!rcRasterizeTriangles(&ctx, geometry.vertices().data(), geometry.vertexCount(), tileTriangles.data(),
                              areas.data(), triangleCount, *solid, cfg.walkableClimb))
        return {};
    // This filter can make spans walkable again, such as a kerb within climb height. The two after
    // it only take walkability away, so they must come later to have the last word.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactFree> compact(rcAllocCompactHeightfield());
    if (!compact || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *compact)) return {};
    // The compact field holds its own copy of what the later stages need.
    solid.reset();
    // Solids are voxelised by their surface; what their outline covers below their top is inside.
    for (const NavGeometry::Source& s : geometry.sources()) {
        // Fewer than three points enclose no area.
        if (s.footprintCount < 3 || !s.bounds.Overlaps(input)) continue;
        // The upper limit stays two cells below the top so the top surface remains walkable: a
        // crate from 0 to 1 with ch 0.1 is cleared from -0.1 to 0.8. This has to precede erosion,
        // which then keeps the agent's radius away from the cleared area too.
        rcMarkConvexPolyArea(&ctx, geometry.footprints().data() + static_cast<std::size_t>(s.footprintFirst) * 3,
                             s.footprintCount, s.bounds.min.y - ch, s.bounds.max.y - 2.0f * ch, RC_NULL_AREA, *compact);
    }
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *compact)) return {};
    // The region builder floods along this distance field, and the field must be computed after
    // erosion has settled which cells are walkable.
    if (!rcBuildDistanceField(&ctx, *compact)) return {};
    if (!rcBuildRegions(&ctx, *compact, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return {};

    std::unique_ptr<rcContourSet, ContourFree> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) return {};
    // Nothing walkable is a normal result. Leaving here, and at the polygon check below, keeps it
    // from reaching the Detour packer, which would refuse it and be reported as a failure.
    if (contours->nconts == 0) return {};
    std::unique_ptr<rcPolyMesh, PolyMeshFree> polys(rcAllocPolyMesh());
    if (!polys || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *polys)) return {};
    std::unique_ptr<rcPolyMeshDetail, DetailFree> detail(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(&ctx, *polys, *compact, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
        return {};
    if (polys->npolys == 0) return {};
    for (int i = 0; i < polys->npolys; ++i)
        polys->flags[i] = polys->areas[i] == RC_WALKABLE_AREA ? WalkableFlag : 0;

    dtNavMeshCreateParams params;
    // Zeroing leaves the off-mesh connection fields empty, which Detour reads as none.
    std::memset(&params, 0, sizeof(params));
    params.verts = polys->verts;
    params.vertCount = polys->nverts;
    params.polys = polys->polys;
    params.polyAreas = polys->areas;
    params.polyFlags = polys->flags;
    params.polyCount = polys->npolys;
    params.nvp = polys->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // These three are world units, unlike the cell counts in cfg.
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.maxClimb;
    params.tileX = tileX;
    // Detour calls its second grid axis y; here it runs along z.
    params.tileY = tileZ;
    params.tileLayer = 0;
    // The polygon mesh's bounds have the border already cut off. Using cfg's bounds would shift
    // the tile outward by the border.
    std::memcpy(params.bmin, polys->bmin, sizeof(params.bmin));
    std::memcpy(params.bmax, polys->bmax, sizeof(params.bmax));
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    TileData tile;
    // The packer copies its input into one new block, so the Recast objects may be freed on return
    // while the block passes to the caller.
    if (!dtCreateNavMeshData(&params, &tile.data, &tile.size)) {
        messages.push_back("navigation build: tile " + std::to_string(tileX) + "," + std::to_string(tileZ) +
                           " could not be packed (too many vertices for one tile?)");
        return {};
    }
    tile.polygons = polys->npolys;
    return tile;
}

} // namespace Ostrel::Platform
