#pragma once

#include "platform/nav/NavBuildSettings.h"
#include "platform/physics/Aabb.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace Ostrel::Platform {

class NavGeometry;

// The tile grid of a navigation mesh: where it starts, how large a tile is, how many there are,
// and the height range voxelised.
struct NavGrid {
    glm::vec3 origin{0.0f}; // the grid's minimum corner; y is the bottom of the voxelised range
    float tileWorld = 16.0f;
    int tilesX = 0;
    int tilesZ = 0;
    float height = 0.0f; // size of the voxelised range above origin.y

    int TileCount() const { return tilesX * tilesZ; }
    bool operator==(const NavGrid&) const = default;
};

// Voxelises the navigation geometry of one tile with Recast and turns the result into Detour tile
// data. A tile also reads a border of voxels around it, so its edges meet its neighbours'. One
// builder per thread: Build touches nothing shared but the (read-only) geometry.
class NavTileBuilder {
public:
    struct TileData {
        unsigned char* data = nullptr; // dtAlloc'd; the caller owns it (or hands it to the navmesh)
        int size = 0;
        int polygons = 0;
    };

    NavTileBuilder(const NavBuildSettings& settings, const NavGrid& grid);

    // The tile's area grown by the border it reads, full height: the geometry that can touch it.
    Aabb InputBounds(int tileX, int tileZ) const;
    // Empty data when the tile has nothing walkable. Failures are logged and give an empty tile.
    TileData Build(const NavGeometry& geometry, int tileX, int tileZ);

    // What Recast complained about, kept for the main thread to log.
    std::vector<std::string> messages;

private:
    NavBuildSettings settings;
    NavGrid grid;
    int borderSize = 0;
    std::vector<int> tileTriangles;
    std::vector<unsigned char> areas;
};

} // namespace Ostrel::Platform
