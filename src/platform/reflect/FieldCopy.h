#pragma once

#include "platform/core/Handle.h"
#include "platform/reflect/TypeInfo.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Ostrel::Platform {

// Where the references of a copied object should point instead (cloning remaps references into
// the cloned tree); handles it does not know stay as they are.
class HandleRemap {
public:
    virtual Handle Remap(Handle handle) const = 0;

protected:
    ~HandleRemap() = default;
};

// Copies the declared fields of one object into another of the same type. Components cannot be
// copy-constructed, so cloning goes field by field: Capture records the values in visit order,
// Apply walks the target's fields in the same order (the same type visits the same fields) and
// writes them, resizing lists and refilling maps first. One snapshot is reused for many copies so a
// steady stream of clones allocates little.
class FieldSnapshot {
public:
    void Capture(Object& source, const TypeInfo& type);
    // Throws EngineError if the target's type visits its fields differently from the source's.
    void Apply(Object& target, const TypeInfo& type, const HandleRemap* remap = nullptr) const;

    enum class Kind : std::uint8_t {
        Bool, Int, Unsigned, Int64, Float, Double, String, Vec2, Vec3, Vec4, Quat, Color, Enum, Ref,
        ArrayBegin, MapBegin, MapKey, StructBegin,
    };
    struct Entry {
        Kind kind;
        union {
            bool b;
            int i;
            unsigned u;
            std::int64_t l;
            float f[4];
            double d;
            std::size_t count; // list/map size, or the string's index in `strings`
            std::uint32_t handle[2];
        };
    };

private:
    friend class SnapshotWriter;
    friend class SnapshotReader;

    std::vector<Entry> entries;
    std::vector<std::string> strings;
    std::size_t stringCount = 0; // strings beyond this are kept only for their capacity
};

// Copies every declared field of `source` into `target` (same type).
void CopyFields(Object& source, Object& target, const TypeInfo& type, const HandleRemap* remap = nullptr);

} // namespace Ostrel::Platform
