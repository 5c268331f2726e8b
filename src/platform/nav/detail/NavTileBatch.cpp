/*
 * Fills one result slot per requested tile, in the order of the request, with the calling thread
 * as one of the workers. Workers draw tile indices from a shared atomic counter, so a slow tile
 * holds up one of them while the others go on. Messages are read from the builders only after the
 * join.
 */
#include "platform/nav/detail/NavTileBatch.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace Ostrel::Platform {

std::vector<NavTileBuilder::TileData> NavTileBatch::Build(const NavBuildSettings& settings, const NavGrid& grid,
                                                          const NavGeometry& geometry, const std::vector<Tile>& tiles)
{
    // Sized before any thread starts: each worker writes to slots of its own and the vector never
    // moves, so no lock is needed.
    std::vector<NavTileBuilder::TileData> built(tiles.size());
    if (tiles.empty()) return built;
    const unsigned cores = std::thread::hardware_concurrency();
    // Leaves one core free where it can: 20 tiles on 8 cores give 7, cut to 4. An unknown core
    // count (0) gives one worker.
    const int workers = std::clamp(static_cast<int>(std::min<std::size_t>(tiles.size(), cores > 1 ? cores - 1 : 1)), 1,
                                   MaxWorkers);
    std::vector<NavTileBuilder> builders(static_cast<std::size_t>(workers), NavTileBuilder(settings, grid));
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    auto work = [&](NavTileBuilder& builder) {
        // An exception leaving a thread's function would end the program.
        try {
            for (std::size_t i = next++; i < tiles.size(); i = next++)
                built[i] = builder.Build(geometry, tiles[i].first, tiles[i].second);
        } catch (...) {
            // Out of memory inside Recast: the tiles not done stay empty.
            failed = true;
        }
    };
    std::vector<std::thread> threads;
    for (int w = 1; w < workers; ++w) threads.emplace_back(work, std::ref(builders[static_cast<std::size_t>(w)]));
    work(builders[0]);
    for (std::thread& t : threads) t.join();
    for (const NavTileBuilder& b : builders)
        for (const std::string& message : b.messages) Log::Warning(message);
    if (failed) Log::Warning("navigation build: ran out of memory; some tiles are missing");
    return built;
}

} // namespace Ostrel::Platform
