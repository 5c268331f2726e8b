#include "platform/loop/DeferredQueue.h"

#include "platform/core/CallbackGuard.h"

namespace Ostrel::Platform {

void DeferredQueue::Post(std::function<void()> work, std::string label)
{
    items.push_back({std::move(work), std::move(label)});
}

void DeferredQueue::RunAll()
{
    // A runaway chain of self-posting work must not hang the frame.
    constexpr int maxPasses = 64;
    for (int pass = 0; pass < maxPasses && !items.empty(); ++pass) {
        std::vector<Item> due;
        due.swap(items);
        for (Item& item : due) GuardedCall("deferred", item.label, item.work);
    }
}

} // namespace Ostrel::Platform
