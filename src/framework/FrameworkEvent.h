#pragma once

#include "platform/core/Handle.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Ostrel {

// One of the bootstrap's events: subscribers are called in subscription order. A raise calls the
// list as it was when the raise began, so subscribing or unsubscribing from inside a subscriber is
// safe. A subscriber added with an owner is dropped once that object is freed: an event never calls
// into an object of an unloaded scene. Failures go to whoever raised the event.
template <class... Args>
class FrameworkEvent {
public:
    using Callback = std::function<void(Args...)>;
    enum class SubscriptionId : std::uint64_t {};

    SubscriptionId Add(Callback callback, const Platform::Object* owner = nullptr)
    {
        Entry entry{++lastId, owner ? owner->GetHandle() : Platform::Handle{}, owner != nullptr,
                    std::make_shared<Callback>(std::move(callback))};
        std::erase_if(entries, [](const Entry& e) { return e.owned && !Platform::ObjectTable::Resolve(e.owner); });
        entries.push_back(std::move(entry));
        return static_cast<SubscriptionId>(lastId);
    }

    void Remove(SubscriptionId id)
    {
        std::erase_if(entries, [id](const Entry& e) { return e.id == static_cast<std::uint64_t>(id); });
    }

    void Raise(Args... args) const
    {
        if (entries.empty()) return;
        const std::vector<Entry> snapshot = entries;
        for (const Entry& entry : snapshot) {
            if (entry.owned && !Platform::ObjectTable::Resolve(entry.owner)) continue;
            (*entry.callback)(args...);
        }
    }

    void Clear() { entries.clear(); }
    std::size_t Count() const { return entries.size(); }

private:
    struct Entry {
        std::uint64_t id;
        Platform::Handle owner;
        bool owned;
        std::shared_ptr<Callback> callback;
    };

    std::vector<Entry> entries;
    std::uint64_t lastId = 0;
};

} // namespace Ostrel
