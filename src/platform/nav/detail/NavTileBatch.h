#pragma once

#include "platform/nav/detail/NavTileBuilder.h"

#include <utility>
#include <vector>

namespace Ostrel::Platform {

class NavGeometry;

// Builds a set of tiles, spread over a few worker threads when there are several: tiles do not
// depend on each other, and a full build of a level is the one long piece of navigation work.
// The threads are joined before Build returns and touch nothing but their own builder and the
// read-only geometry, so callers see a plain blocking call; Recast's complaints are logged on the
// calling thread afterwards.
class NavTileBatch {
public:
    static constexpr int MaxWorkers = 4;

    using Tile = std::pair<int, int>;
    static std::vector<NavTileBuilder::TileData> Build(const NavBuildSettings& settings, const NavGrid& grid,
                                                       const NavGeometry& geometry, const std::vector<Tile>& tiles);
};

} // namespace Ostrel::Platform
