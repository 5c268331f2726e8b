#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Ostrel::Platform {

// Work posted to run at the end of the current frame, in posting order. Work posted while the queue
// runs still runs in the same pass.
class DeferredQueue {
public:
    void Post(std::function<void()> work, std::string label = "deferred work");
    // Runs everything posted so far and everything that posts; each item is guarded.
    void RunAll();
    bool Empty() const { return items.empty(); }
    void Clear() { items.clear(); }

private:
    struct Item {
        std::function<void()> work;
        std::string label;
    };
    std::vector<Item> items;
};

} // namespace Ostrel::Platform
