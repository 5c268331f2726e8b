#pragma once

#include "platform/core/Handle.h"

namespace Ostrel::Platform {

// Base of everything a Ref can point at: scene objects, components, transforms and assets. Each
// Object owns one slot of the ObjectTable for its lifetime; Refs resolve through that slot, so a
// Ref never dangles.
class Object {
public:
    Object();
    // A copy is a new object with its own slot; only the derived class's data is copied.
    Object(const Object&);
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    Handle GetHandle() const { return handle; }

private:
    Handle handle;
};

// The slot table behind every Handle. Main thread only, like the rest of the scene.
class ObjectTable {
public:
    static Handle Register(Object* object);
    static void Release(Handle handle);
    static Object* Resolve(Handle handle);
    static std::size_t LiveCount();
};

} // namespace Ostrel::Platform
