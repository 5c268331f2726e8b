#pragma once

#include "data/ExceptionText.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Ostrel {

// What the registry keeps of any signal.
class SignalBase {
public:
    SignalBase() = default;
    SignalBase(const SignalBase&) = delete;
    SignalBase& operator=(const SignalBase&) = delete;
    virtual ~SignalBase() = default;
};

// An ordered list of listeners called with the signal's arguments.
//
// Order: a listener goes in front of the first entry whose order is >= its own, so among equal
// orders the newest is called first. Re-entrancy: a listener may subscribe or unsubscribe (itself
// included) while a dispatch runs; a new entry at or before the position being called is not called
// in that dispatch, and a removal at or before it does not make the dispatch skip anyone.
// Failure: a listener that throws ends that dispatch (logged in one line); the next starts over.
//
// Listeners are a method of an owner, subscribed as Subscribe<&HapticSystem::ActivateHaptic>(*this),
// which identifies them so a second subscription is ignored; or a callable, identified by the id
// Subscribe returns. A listener whose owner object has been freed is never called.
template <class... Args>
class GameSignal : public SignalBase {
public:
    using Callback = std::function<void(Args...)>;
    enum class ListenerId : std::uint64_t {};

    template <auto Method, class Owner>
    void Subscribe(Owner& owner, int order = 0)
    {
        static_assert(std::is_invocable_v<decltype(Method), Owner&, Args...>, "listener does not take the signal's arguments");
        if (Find(&owner, MethodTag<Method>()) != npos) return;
        Entry entry;
        entry.target = &owner;
        entry.method = MethodTag<Method>();
        entry.invoke = &InvokeMember<Method, Owner>;
        entry.order = order;
        if constexpr (std::is_base_of_v<Platform::Object, Owner>) entry.owner = owner.GetHandle();
        Insert(std::move(entry));
    }

    template <auto Method, class Owner>
    void Unsubscribe(Owner& owner)
    {
        Remove(Find(&owner, MethodTag<Method>()));
    }

    // `owner`, when given, stops the callable from being called once that object is freed.
    ListenerId Subscribe(Callback callback, int order = 0, const Platform::Object* owner = nullptr)
    {
        Entry entry;
        entry.callable = std::make_shared<Callback>(std::move(callback));
        entry.target = entry.callable.get();
        entry.id = ++lastId;
        entry.order = order;
        if (owner) entry.owner = owner->GetHandle();
        const auto id = static_cast<ListenerId>(entry.id);
        Insert(std::move(entry));
        return id;
    }

    void Unsubscribe(ListenerId id)
    {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].callable && entries[i].id == static_cast<std::uint64_t>(id)) {
                Remove(i);
                return;
            }
        }
    }

    void Dispatch(Args... args)
    {
        Frame frame{0, running};
        running = &frame;
        Platform::Handle failedOwner;
        try {
            for (; frame.index < static_cast<std::ptrdiff_t>(entries.size()); ++frame.index) {
                const Entry& entry = entries[static_cast<std::size_t>(frame.index)];
                if (entry.owner && !Platform::ObjectTable::Resolve(entry.owner)) continue;
                failedOwner = entry.owner;
                if (entry.callable) {
                    // The listener may unsubscribe itself; its callable must outlive the call.
                    std::shared_ptr<Callback> keep = entry.callable;
                    (*keep)(args...);
                } else {
                    // Copied out first: the call may reshape the list under it.
                    void* target = entry.target;
                    auto invoke = entry.invoke;
                    invoke(target, args...);
                }
            }
        } catch (...) {
            running = frame.outer;
            LogFailure(failedOwner);
            return;
        }
        running = frame.outer;
    }

    std::size_t ListenerCount() const { return entries.size(); }

private:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    struct Entry {
        void* target = nullptr;         // the owner, or the callable
        const void* method = nullptr;   // which method of the owner; null for callables
        void (*invoke)(void*, Args...) = nullptr;
        std::shared_ptr<Callback> callable;
        std::uint64_t id = 0;
        Platform::Handle owner;
        int order = 0;
    };
    // One per dispatch in progress (a listener may dispatch the same signal again).
    struct Frame {
        std::ptrdiff_t index;
        Frame* outer;
    };

    template <auto Method>
    static const void* MethodTag()
    {
        static const char tag = 0;
        return &tag;
    }

    template <auto Method, class Owner>
    static void InvokeMember(void* target, Args... args)
    {
        (static_cast<Owner*>(target)->*Method)(args...);
    }

    std::size_t Find(const void* target, const void* method) const
    {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].target == target && entries[i].method == method) return i;
        return npos;
    }

    void Insert(Entry entry)
    {
        std::size_t at = 0;
        while (at < entries.size() && entries[at].order < entry.order) ++at;
        entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
        for (Frame* f = running; f; f = f->outer)
            if (static_cast<std::ptrdiff_t>(at) <= f->index) ++f->index;
    }

    void Remove(std::size_t at)
    {
        if (at == npos || at >= entries.size()) return;
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(at));
        for (Frame* f = running; f; f = f->outer)
            if (static_cast<std::ptrdiff_t>(at) <= f->index) --f->index;
    }

    void LogFailure(Platform::Handle owner) const
    {
        std::string where;
        if (auto* component = dynamic_cast<Platform::Component*>(Platform::ObjectTable::Resolve(owner)))
            where = " on " + component->Path();
        Platform::Log::Error(ShortTypeName(typeid(*this)) + " listener failed" + where + ": " + CurrentExceptionText() +
                             "; the rest of this dispatch was skipped");
    }

    std::vector<Entry> entries;
    Frame* running = nullptr;
    std::uint64_t lastId = 0;
};

} // namespace Ostrel
