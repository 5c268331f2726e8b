#pragma once

#include "platform/core/Errors.h"

#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

namespace Ostrel::Platform {

// The engine's services (store, analytics, haptics, random, state dump...) by interface type. Each
// interface has a default, owned by the registry (an in-memory store, a recorder, a seeded random
// source), so code that asks for a service always gets one; whoever builds the engine replaces the
// defaults it has real services for with Set, and keeps those alive longer than the registry.
class ServiceRegistry {
public:
    // Installs `service` in front of the default; Remove brings the default back.
    template <class T>
    void Set(T& service)
    {
        services[std::type_index(typeid(T))] = &service;
    }
    template <class T>
    void Remove()
    {
        services.erase(std::type_index(typeid(T)));
    }
    // The service behind T when nothing is installed. Returns the new default.
    template <class T, class Impl, class... Args>
    Impl& SetDefault(Args&&... args)
    {
        auto owned = std::make_unique<Holder<Impl>>(std::forward<Args>(args)...);
        Impl& impl = owned->value;
        Entry& entry = defaults[std::type_index(typeid(T))];
        entry.service = static_cast<T*>(&impl);
        entry.owner = std::move(owned);
        return impl;
    }
    // Whether something other than the default is installed for T.
    template <class T>
    bool IsInstalled() const
    {
        return services.count(std::type_index(typeid(T))) != 0;
    }
    template <class T>
    T* Find() const
    {
        const std::type_index key(typeid(T));
        if (auto it = services.find(key); it != services.end()) return static_cast<T*>(it->second);
        if (auto it = defaults.find(key); it != defaults.end()) return static_cast<T*>(it->second.service);
        return nullptr;
    }
    template <class T>
    T& Get() const
    {
        if (T* service = Find<T>()) return *service;
        throw EngineError(std::string("no service ") + typeid(T).name() + " is installed and it has no default");
    }

private:
    struct HolderBase {
        virtual ~HolderBase() = default;
    };
    template <class Impl>
    struct Holder final : HolderBase {
        template <class... Args>
        explicit Holder(Args&&... args) : value(std::forward<Args>(args)...)
        {}
        Impl value;
    };
    struct Entry {
        void* service = nullptr;
        std::unique_ptr<HolderBase> owner;
    };

    std::unordered_map<std::type_index, void*> services;
    std::unordered_map<std::type_index, Entry> defaults;
};

} // namespace Ostrel::Platform
