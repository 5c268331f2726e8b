#pragma once

#include "platform/core/Errors.h"
#include "platform/core/Handle.h"
#include "platform/core/Object.h"

#include <string>
#include <type_traits>
#include <typeinfo>

namespace Ostrel {

// A weak reference like Platform::Ref<T>, for records that refer to types they may only
// forward-declare (the level's components live in the game folders above the data layer). T only
// has to be complete where the reference is set or read, never where it is declared.
template <class T>
class SceneRef {
public:
    SceneRef() = default;
    SceneRef(std::nullptr_t) {}
    SceneRef(T* target) { if (target) handle = AsObject(target)->GetHandle(); }
    SceneRef(T& target) : handle(AsObject(&target)->GetHandle()) {}

    T* Get() const
    {
        Platform::Object* object = Platform::ObjectTable::Resolve(handle);
        return object ? dynamic_cast<T*>(object) : nullptr;
    }
    T& operator*() const { return Checked(); }
    T* operator->() const { return &Checked(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const SceneRef& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

private:
    static const Platform::Object* AsObject(const T* target)
    {
        static_assert(std::is_base_of_v<Platform::Object, T>, "SceneRef<T> needs T derived from Object");
        return target;
    }
    T& Checked() const
    {
        T* target = Get();
        if (!target) throw Platform::NullReferenceError(std::string("null reference to ") + typeid(T).name());
        return *target;
    }

    Platform::Handle handle;
};

} // namespace Ostrel
