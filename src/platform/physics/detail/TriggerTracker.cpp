/*
 * Turns the overlapping pairs of two successive steps into enter and exit events by walking two
 * sorted key lists side by side. Contains answers for the previous step until Update replaces the
 * stored set.
 */
#include "platform/physics/detail/TriggerTracker.h"

#include <algorithm>

namespace Ostrel::Platform {

namespace {

// Undoes Key: ids 7 and 3 were packed with 3 in the upper half, so first is 3 and second is 7.
TriggerEvent EventOf(std::uint64_t key, bool enter)
{
    return {static_cast<std::uint32_t>(key >> 32), static_cast<std::uint32_t>(key & 0xFFFFFFFFu), enter};
}

} // namespace

void TriggerTracker::Update(std::vector<std::uint64_t>& found, std::vector<TriggerEvent>& events)
{
    // Both walks below need sorted keys, and a duplicate left in would enter twice.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    events.clear();
    // Exits first: a callback that reacts to leaving one zone then entering the next sees them in
    // the order they happened to the player.
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < pairs.size() || j < found.size()) {
        if (j == found.size() || (i < pairs.size() && pairs[i] < found[j])) {
            events.push_back(EventOf(pairs[i++], false));
        } else if (i == pairs.size() || found[j] < pairs[i]) {
            ++j;
        } else {
            ++i;
            ++j;
        }
    }
    // The second walk reports enters: stored {1, 4} against found {4, 6} gives exit 1, then enter
    // 6.
    i = 0;
    j = 0;
    while (j < found.size()) {
        if (i < pairs.size() && pairs[i] < found[j]) {
            ++i;
        } else if (i < pairs.size() && pairs[i] == found[j]) {
            ++i;
            ++j;
        } else {
            events.push_back(EventOf(found[j++], true));
        }
    }
    // The caller gets the previous step's pairs back in `found`.
    pairs.swap(found);
}

void TriggerTracker::Forget(std::uint32_t colliderId)
{
    std::erase_if(pairs, [colliderId](std::uint64_t key) {
        return static_cast<std::uint32_t>(key >> 32) == colliderId ||
               static_cast<std::uint32_t>(key & 0xFFFFFFFFu) == colliderId;
    });
}

bool TriggerTracker::Contains(std::uint32_t a, std::uint32_t b) const
{
    return std::binary_search(pairs.begin(), pairs.end(), Key(a, b));
}

} // namespace Ostrel::Platform
