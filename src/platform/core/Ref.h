#pragma once

#include "platform/core/Errors.h"
#include "platform/core/Object.h"

#include <cstddef>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace Ostrel::Platform {

// Untyped part of a Ref, so reflection can read and remap references without knowing T.
class RefBase {
public:
    Handle GetHandle() const { return handle; }
    Object* GetObject() const { return ObjectTable::Resolve(handle); }

protected:
    RefBase() = default;
    explicit RefBase(Handle h) : handle(h) {}
    void SetHandle(Handle h) { handle = h; }
    [[noreturn]] static void ThrowNull(const std::type_info& type);

    Handle handle;

    friend class RefAccess;
};

// Weak reference to an Object. Reads as null once the target is destroyed (freed at the end of the
// frame in which Destroy was called); dereferencing a null Ref throws NullReferenceError.
template <class T>
class Ref : public RefBase {
public:
    using Target = T;

    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : RefBase(target ? target->GetHandle() : Handle{}) {}
    Ref(T& target) : RefBase(target.GetHandle()) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : RefBase(other.GetHandle())
    {}

    T* Get() const
    {
        // Checked here rather than at class scope, so a type can hold a Ref to its own kind
        // (a fence that unlocks the next fence) while it is still incomplete.
        static_assert(std::is_base_of_v<Object, T>, "Ref<T> needs T derived from Object");
        Object* object = GetObject();
        // dynamic_cast guards against a slot reused by an object of an unrelated type; handles
        // make that impossible, but a Ref built by reflection from an untyped handle must not
        // trust its origin.
        return object ? dynamic_cast<T*>(object) : nullptr;
    }
    T& operator*() const { return Checked(); }
    T* operator->() const { return &Checked(); }
    explicit operator bool() const { return Get() != nullptr; }

    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* other) const { return Get() == other; }

private:
    T& Checked() const
    {
        T* target = Get();
        if (!target) ThrowNull(typeid(T));
        return *target;
    }
};

// Lets reflection (loading, cloning) set a Ref from a handle of a checked type.
class RefAccess {
public:
    static void Set(RefBase& ref, Handle handle) { ref.SetHandle(handle); }
};

} // namespace Ostrel::Platform
