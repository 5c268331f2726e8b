#pragma once

// Private to navigation: the short ranked lists of the agent crowd (its nearest neighbours, the
// agents that waited longest for a path).

#include <algorithm>

namespace Ostrel::Platform {

// Puts `item` into `list`, which holds `count` entries of at most `capacity` in the order of
// `before`, and returns the new count. It goes in front of the first entry not ranked ahead of it,
// or last when it ranks behind the last; when the list is full the last entry falls off, or the
// item itself when it would be last. The crowd's motion depends on this order of ties, so it stays
// as the crowd has always kept it.
template <class T, class Before>
int RankedInsert(T* list, int count, int capacity, const T& item, Before before)
{
    int at = count;
    if (count > 0 && before(item, list[count - 1])) {
        at = 0;
        while (before(list[at], item)) ++at;
    }
    if (at >= capacity) return count;
    const int kept = std::min(count, capacity - 1);
    std::copy_backward(list + at, list + kept, list + kept + 1);
    list[at] = item;
    return kept + 1;
}

} // namespace Ostrel::Platform
