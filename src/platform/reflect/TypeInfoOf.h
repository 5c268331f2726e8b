/*
 * Builds the single TypeInfo of each reflected type from the class itself: helpers probe T at
 * compile time for overridden hooks, an order and a validator, and TypeInfoOf joins their answers
 * to functions that create and visit a T.
 */
#pragma once

#include "platform/core/Component.h"
#include "platform/reflect/TypeInfo.h"

#include <type_traits>

namespace Ostrel::Platform {

namespace Detail {

// CameraRig, which overrides only LateUpdate of the three, gets HookLateUpdate, 2; its Start has
// no bit.
template <class T>
constexpr std::uint32_t HooksOf()
{
    if constexpr (std::is_base_of_v<Component, T>) {
        std::uint32_t hooks = HookNone;
        // &T::Update names Component::Update unless T (or a base between) overrides it.
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) hooks |= HookUpdate;
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) hooks |= HookLateUpdate;
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) hooks |= HookFixedUpdate;
        return hooks;
    } else {
        return HookNone;
    }
}

template <class T>
constexpr int ExecutionOrderOf()
{
    if constexpr (requires { T::ExecutionOrder; }) {
        return T::ExecutionOrder;
    } else {
        return 0;
    }
}

// The probe calls through a const T, so a Validate that is not const yields null.
template <class T>
constexpr void (*ValidatorOf())(const Object&)
{
    if constexpr (requires(const T& t) { t.Validate(); }) {
        return [](const Object& object) { static_cast<const T&>(object).Validate(); };
    } else {
        return nullptr;
    }
}

} // namespace Detail

template <class T>
const TypeInfo& TypeInfoOf()
{
    // The static keeps one address until exit, so the registry can hold a pointer to it.
    static const TypeInfo info{
        T::TypeName,
        std::type_index(typeid(T)),
        []() -> std::unique_ptr<Object> { return std::make_unique<T>(); },
        [](Object& object, FieldVisitor& visitor) { static_cast<T&>(object).Fields(visitor); },
        Detail::HooksOf<T>(),
        Detail::ExecutionOrderOf<T>(),
        Detail::ValidatorOf<T>(),
    };
    return info;
}

} // namespace Ostrel::Platform
