#pragma once

#include "data/signals/GameSignal.h"

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace Ostrel {

// Hands out one instance per signal class. Clear() forgets them all, so the next scene starts with
// fresh, empty signals; a system that still holds an old instance (its teardown runs after the
// clear) keeps it alive through its shared_ptr and can unsubscribe from it safely.
class SignalRegistry {
public:
    template <class T>
    static std::shared_ptr<T> Get()
    {
        static_assert(std::is_base_of_v<SignalBase, T>, "SignalRegistry hands out signals only");
        auto& instances = Instances();
        auto it = instances.find(std::type_index(typeid(T)));
        if (it == instances.end()) it = instances.emplace(std::type_index(typeid(T)), std::make_shared<T>()).first;
        return std::static_pointer_cast<T>(it->second);
    }

    static void Clear();
    static std::size_t Size() { return Instances().size(); }

private:
    static std::unordered_map<std::type_index, std::shared_ptr<SignalBase>>& Instances();
};

} // namespace Ostrel
