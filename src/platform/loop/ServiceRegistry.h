#pragma once

#include "platform/core/Errors.h"

#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

namespace Ostrel::Platform {

// The engine's services (store, analytics, haptics, random, input...) by interface type. The
// registry does not own them; whoever builds the engine keeps them alive longer than it.
class ServiceRegistry {
public:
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
    template <class T>
    T* Find() const
    {
        auto it = services.find(std::type_index(typeid(T)));
        return it == services.end() ? nullptr : static_cast<T*>(it->second);
    }
    template <class T>
    T& Get() const
    {
        if (T* service = Find<T>()) return *service;
        throw EngineError(std::string("no service ") + typeid(T).name() + " is installed");
    }

private:
    std::unordered_map<std::type_index, void*> services;
};

} // namespace Ostrel::Platform
