// The navigation mesh: built from the physics world's static solids, tile by tile, and rebuilt
// only where their triangles changed.
#include "platform/nav/NavigationWorld.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/nav/detail/NavGeometry.h"
#include "platform/nav/detail/NavTileBatch.h"
#include "platform/nav/detail/NavTileBuilder.h"
#include "platform/nav/detail/NavigationState.h"
#include "platform/physics/PhysicsWorld.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace Ostrel::Platform {

using namespace NavDetail;

namespace {

// Spreads a signature's bits so that tile hashes can be plain sums. A sum doesn't depend on the
// order of the sources, and two equal sources don't cancel out as they would with xor. The
// constant added first keeps a signature of 0 from counting as nothing.
std::uint64_t Mix(std::uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Rounds up to the number of bits that can index v items: 1 gives 0, 5 gives 3, 64 gives 6.
int Log2(int v)
{
    int bits = 0;
    while ((1 << bits) < v) ++bits;
    return bits;
}

} // namespace

// Fills a new mesh on the side and swaps it in once its tiles are added. The failure exits call
// Clear, so a failed build leaves the scene without a mesh rather than with an outdated one.
NavBuildReport NavigationWorld::Build(const NavBuildSettings& settings)
{
    NavBuildReport report;
    report.full = true;
    State& s = *state;
    s.geometry.Collect(scene().Module<PhysicsWorld>(), settings.layerMask);
    if (s.geometry.empty()) {
        Log::Warning("navigation build: no static collider on the chosen layers; the scene has no navigation mesh");
        Clear();
        return report;
    }
    Aabb area = s.geometry.bounds();
    if (settings.boundsSize.x > 0.0f && settings.boundsSize.z > 0.0f) {
        area.min = settings.boundsCenter - settings.boundsSize * 0.5f;
        area.max = settings.boundsCenter + settings.boundsSize * 0.5f;
        // The given box limits the area in x and z only; its height is stretched to take in the
        // colliders, so a size with y = 0 works.
        area.min.y = std::min(area.min.y, s.geometry.bounds().min.y);
        area.max.y = std::max(area.max.y, s.geometry.bounds().max.y);
    }
    NavGrid grid;
    grid.tileWorld = static_cast<float>(settings.tileSize) * settings.voxelSize;
    // The grid starts 2 below the area and, with the height set next, ends agentHeight + 2 above
    // it.
    grid.origin = {area.min.x, area.min.y - 2.0f, area.min.z};
    grid.height = (area.max.y - area.min.y) + settings.agentHeight + 4.0f;
    // Rounded up to whole tiles: 48 voxels of 0.25 make a tile 12 wide, so an area 100 wide takes
    // 9. At least one tile remains when the colliders have no width.
    grid.tilesX = std::max(1, static_cast<int>(std::ceil((area.max.x - area.min.x) / grid.tileWorld)));
    grid.tilesZ = std::max(1, static_cast<int>(std::ceil((area.max.z - area.min.z) / grid.tileWorld)));
    const int tileBits = Log2(NextPowerOfTwo(grid.TileCount()));
    if (tileBits > 14) {
        Log::Warning("navigation build: " + std::to_string(grid.TileCount()) +
                     " tiles are too many for one mesh; raise tileSize or voxelSize");
        Clear();
        return report;
    }

    dtNavMeshParams params{};
    params.orig[0] = grid.origin.x;
    params.orig[1] = grid.origin.y;
    params.orig[2] = grid.origin.z;
    params.tileWidth = grid.tileWorld;
    params.tileHeight = grid.tileWorld;
    params.maxTiles = 1 << tileBits;
    // With 32-bit references Detour needs 10 bits for the salt, which leaves 22 to share between
    // tile and polygon. 81 tiles take 7 bits and leave 15, or 32768 polygons a tile; at the limit
    // of 14 bits only 256 remain.
    params.maxPolys = 1 << (22 - tileBits);
    std::unique_ptr<dtNavMesh, NavMeshFree> mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(&params))) {
        Log::Warning("navigation build: the navigation mesh could not be set up");
        Clear();
        return report;
    }
    const NavTileBuilder layout(settings, grid);
    std::vector<std::uint64_t> hashes(static_cast<std::size_t>(grid.TileCount()), 0);
    std::vector<NavTileBatch::Tile> tiles;
    for (int z = 0; z < grid.tilesZ; ++z) {
        for (int x = 0; x < grid.tilesX; ++x) {
            const Aabb input = layout.InputBounds(x, z);
            std::uint64_t hash = 0;
            // Rebuild computes the hash the same way and compares the two, so a change here has to
            // be made there as well.
            for (const NavGeometry::Source& src : s.geometry.sources())
                if (src.bounds.Overlaps(input)) hash += Mix(src.signature);
            hashes[static_cast<std::size_t>(z * grid.tilesX + x)] = hash;
            tiles.emplace_back(x, z);
        }
    }
    for (NavTileBuilder::TileData& tile : NavTileBatch::Build(settings, grid, s.geometry, tiles)) {
        ++report.tilesBuilt;
        if (!tile.data) continue;
        if (dtStatusFailed(mesh->addTile(tile.data, tile.size, DT_TILE_FREE_DATA, 0, nullptr))) {
            // The mesh takes ownership of the data only when addTile succeeds.
            dtFree(tile.data);
            continue;
        }
        report.polygons += tile.polygons;
    }
    // Agents leave the old crowd before the mesh it points at goes.
    for (auto& a : s.agents) a->index = -1;
    s.crowd.reset();
    s.crowdCapacity = 0;
    // The old query points at the old mesh, which is freed by the next assignment.
    s.query.reset(dtAllocNavMeshQuery());
    s.mesh = std::move(mesh);
    if (!s.query || dtStatusFailed(s.query->init(s.mesh.get(), MaxQueryNodes))) {
        Log::Warning("navigation build: the path query could not be set up");
        Clear();
        return report;
    }
    // Stored only once the mesh and query are ready, because Rebuild trusts these to describe the
    // current mesh.
    s.settings = settings;
    s.grid = grid;
    s.tileHashes = std::move(hashes);
    report.tilesTotal = grid.TileCount();
    // Places the agents again from their transforms, so it has to come after the new state is
    // stored.
    AfterMeshChange(true);
    return report;
}

// Compares each tile's hash with the stored one and replaces the tiles that differ in the live
// mesh, whose grid stays as it was.
NavBuildReport NavigationWorld::Rebuild(const NavBuildSettings& settings)
{
    State& s = *state;
    if (!s.mesh || !(settings == s.settings)) return Build(settings);
    s.geometry.Collect(scene().Module<PhysicsWorld>(), settings.layerMask);
    // Build handles the empty case: it warns and clears the mesh.
    if (s.geometry.empty()) return Build(settings);
    // Only an area taken from the colliders can be outgrown; a given box stays put wherever the
    // colliders go.
    const bool fitted = !(settings.boundsSize.x > 0.0f && settings.boundsSize.z > 0.0f);
    if (fitted) {
        const Aabb b = s.geometry.bounds();
        // The far edge is that of the last whole tile: 9 tiles of 12 reach 108, so an area that
        // was 100 wide can grow by 8 before a full build.
        const glm::vec3 far = s.grid.origin + glm::vec3(s.grid.tileWorld * static_cast<float>(s.grid.tilesX), 0.0f,
                                                        s.grid.tileWorld * static_cast<float>(s.grid.tilesZ));
        const float slack = 0.01f;
        if (b.min.x < s.grid.origin.x - slack || b.min.z < s.grid.origin.z - slack || b.max.x > far.x + slack ||
            b.max.z > far.z + slack)
            return Build(settings);
    }
    NavBuildReport report;
    report.tilesTotal = s.grid.TileCount();
    const NavTileBuilder layout(settings, s.grid);
    std::vector<NavTileBatch::Tile> changed;
    for (int z = 0; z < s.grid.tilesZ; ++z) {
        for (int x = 0; x < s.grid.tilesX; ++x) {
            const Aabb input = layout.InputBounds(x, z);
            std::uint64_t hash = 0;
            for (const NavGeometry::Source& src : s.geometry.sources())
                if (src.bounds.Overlaps(input)) hash += Mix(src.signature);
            // A reference, so that storing the new hash below updates the record for the next
            // Rebuild.
            std::uint64_t& known = s.tileHashes[static_cast<std::size_t>(z * s.grid.tilesX + x)];
            if (hash == known) continue;
            known = hash;
            changed.emplace_back(x, z);
        }
    }
    // Results are matched to tiles by index, so built[i] has to belong to changed[i].
    const std::vector<NavTileBuilder::TileData> built = NavTileBatch::Build(settings, s.grid, s.geometry, changed);
    for (std::size_t i = 0; i < changed.size(); ++i) {
        ++report.tilesBuilt;
        const auto [x, z] = changed[i];
        // The old tile goes first, since Detour refuses a second one in the same place. If the new
        // tile has no data, the spot stays empty.
        if (const dtTileRef old = s.mesh->getTileRefAt(x, z, 0)) s.mesh->removeTile(old, nullptr, nullptr);
        if (!built[i].data) continue;
        if (dtStatusFailed(s.mesh->addTile(built[i].data, built[i].size, DT_TILE_FREE_DATA, 0, nullptr)))
            dtFree(built[i].data);
    }
    // Polygons are counted over the whole mesh, unlike tilesBuilt, which covers just the changed
    // tiles.
    for (int i = 0; i < s.mesh->getMaxTiles(); ++i) {
        // The cast picks the const overload of getTile, as the other one is private.
        const dtMeshTile* tile = static_cast<const dtNavMesh*>(s.mesh.get())->getTile(i);
        if (tile && tile->header) report.polygons += tile->header->polyCount;
    }
    // With no tile changed the agents keep their current paths and nothing is planned again.
    if (report.tilesBuilt > 0) AfterMeshChange(false);
    return report;
}

} // namespace Ostrel::Platform
