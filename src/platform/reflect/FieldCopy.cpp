/*
 * Flattens an object's fields into one linear list of tagged entries and plays that list back into
 * another object. Both directions are visitors driven by the type's own visitFields: the writer
 * appends an entry per value, the reader consumes entries from the front with a cursor. Lists,
 * maps and structs pass the same visitor on to their contents, so nested values sit inline right
 * after their begin entry, with no end marker. Capture has to run before Apply, and a finished
 * snapshot can be applied repeatedly because reading leaves it unchanged.
 */
#include "platform/reflect/FieldCopy.h"

#include "platform/core/Errors.h"
#include "platform/reflect/FieldVisitor.h"

#include <cstring>

namespace Ostrel::Platform {

using Kind = FieldSnapshot::Kind;
using Entry = FieldSnapshot::Entry;

// Only reads the fields it visits, although the visitor interface hands them over as mutable
// references.
class SnapshotWriter final : public FieldVisitor {
public:
    explicit SnapshotWriter(FieldSnapshot& snapshot) : s(snapshot) {}

    void Field(std::string_view, bool& value) override { Push(Kind::Bool).b = value; }
    void Field(std::string_view, int& value) override { Push(Kind::Int).i = value; }
    void Field(std::string_view, unsigned& value) override { Push(Kind::Unsigned).u = value; }
    void Field(std::string_view, std::int64_t& value) override { Push(Kind::Int64).l = value; }
    void Field(std::string_view, float& value) override { Push(Kind::Float).f[0] = value; }
    void Field(std::string_view, double& value) override { Push(Kind::Double).d = value; }
    void Field(std::string_view, std::string& value) override
    {
        // Slots left from earlier captures are overwritten before new ones are added. If the last
        // capture held three strings and this one holds two, slots 0 and 1 are reused, slot 2
        // stays idle and stringCount ends at 2.
        if (s.stringCount == s.strings.size()) s.strings.emplace_back();
        s.strings[s.stringCount] = value; // reuses the slot's buffer
        Push(Kind::String).count = s.stringCount++;
    }
    void Field(std::string_view, glm::vec2& value) override { Floats(Kind::Vec2, &value.x, 2); }
    void Field(std::string_view, glm::vec3& value) override { Floats(Kind::Vec3, &value.x, 3); }
    void Field(std::string_view, glm::vec4& value) override { Floats(Kind::Vec4, &value.x, 4); }
    void Field(std::string_view, glm::quat& value) override
    {
        // Stored as w, x, y, z to match the argument order of the glm::quat constructor used on
        // reading; the reader must keep the same order.
        const float q[4] = {value.w, value.x, value.y, value.z};
        Floats(Kind::Quat, q, 4);
    }
    void Field(std::string_view, Color& value) override
    {
        const float c[4] = {value.r, value.g, value.b, value.a};
        Floats(Kind::Color, c, 4);
    }
    void Enum(std::string_view, int& value, const EnumInfo&) override { Push(Kind::Enum).i = value; }
    void Reference(std::string_view, RefBase& ref, const RefTarget&) override
    {
        Entry& e = Push(Kind::Ref);
        e.handle[0] = ref.GetHandle().index;
        e.handle[1] = ref.GetHandle().generation;
    }
    void Array(std::string_view, ArrayField& array) override
    {
        const std::size_t size = array.Size();
        // The count is stored before the elements are visited, since their pushes may reallocate
        // entries and invalidate the returned reference.
        Push(Kind::ArrayBegin).count = size;
        for (std::size_t i = 0; i < size; ++i) array.VisitElement(i, *this);
    }
    void Map(std::string_view, MapField& map) override
    {
        const std::vector<int> keys = map.Keys();
        Push(Kind::MapBegin).count = keys.size();
        // Each key gets its own entry ahead of its value. An int map with keys 3 and 7 becomes
        // MapBegin with count 2, MapKey 3, Int, MapKey 7, Int.
        for (int key : keys) {
            Push(Kind::MapKey).i = key;
            map.VisitValue(key, *this);
        }
    }
    void Struct(std::string_view, StructField& value) override
    {
        Push(Kind::StructBegin);
        value.VisitFields(*this);
    }

private:
    // The reference is valid only until the next Push, so callers fill the entry at once.
    Entry& Push(Kind kind)
    {
        Entry& e = s.entries.emplace_back();
        e.kind = kind;
        return e;
    }
    // The values must be contiguous, and count may be at most 4, the size of Entry::f.
    void Floats(Kind kind, const float* values, int count)
    {
        Entry& e = Push(kind);
        std::memcpy(e.f, values, sizeof(float) * static_cast<std::size_t>(count));
    }

    FieldSnapshot& s;
};

class SnapshotReader final : public FieldVisitor {
public:
    SnapshotReader(const FieldSnapshot& snapshot, const HandleRemap* remap, std::string_view typeName)
        : s(snapshot), remap(remap), typeName(typeName)
    {}

    void Field(std::string_view name, bool& value) override { value = Next(Kind::Bool, name).b; }
    void Field(std::string_view name, int& value) override { value = Next(Kind::Int, name).i; }
    void Field(std::string_view name, unsigned& value) override { value = Next(Kind::Unsigned, name).u; }
    void Field(std::string_view name, std::int64_t& value) override { value = Next(Kind::Int64, name).l; }
    void Field(std::string_view name, float& value) override { value = Next(Kind::Float, name).f[0]; }
    void Field(std::string_view name, double& value) override { value = Next(Kind::Double, name).d; }
    void Field(std::string_view name, std::string& value) override
    {
        value = s.strings[Next(Kind::String, name).count];
    }
    void Field(std::string_view name, glm::vec2& value) override { std::memcpy(&value.x, Next(Kind::Vec2, name).f, sizeof(float) * 2); }
    void Field(std::string_view name, glm::vec3& value) override { std::memcpy(&value.x, Next(Kind::Vec3, name).f, sizeof(float) * 3); }
    void Field(std::string_view name, glm::vec4& value) override { std::memcpy(&value.x, Next(Kind::Vec4, name).f, sizeof(float) * 4); }
    void Field(std::string_view name, glm::quat& value) override
    {
        const float* q = Next(Kind::Quat, name).f;
        value = glm::quat(q[0], q[1], q[2], q[3]);
    }
    void Field(std::string_view name, Color& value) override
    {
        const float* c = Next(Kind::Color, name).f;
        value = Color(c[0], c[1], c[2], c[3]);
    }
    void Enum(std::string_view name, int& value, const EnumInfo&) override { value = Next(Kind::Enum, name).i; }
    void Reference(std::string_view name, RefBase& ref, const RefTarget&) override
    {
        const Entry& e = Next(Kind::Ref, name);
        Handle h{e.handle[0], e.handle[1]};
        // Null handles skip the remap, so an empty reference stays empty in the copy.
        if (remap && h) h = remap->Remap(h);
        RefAccess::Set(ref, h);
    }
    void Array(std::string_view name, ArrayField& array) override
    {
        const std::size_t size = Next(Kind::ArrayBegin, name).count;
        // Resizing comes first so that every recorded index has an element to be written into.
        array.Resize(size);
        for (std::size_t i = 0; i < size; ++i) array.VisitElement(i, *this);
    }
    void Map(std::string_view name, MapField& map) override
    {
        const std::size_t size = Next(Kind::MapBegin, name).count;
        map.Clear();
        // The map is empty at this point, so VisitValue is called with keys it does not hold yet
        // and has to create their values.
        for (std::size_t i = 0; i < size; ++i) map.VisitValue(Next(Kind::MapKey, name).i, *this);
    }
    void Struct(std::string_view name, StructField& value) override
    {
        Next(Kind::StructBegin, name);
        value.VisitFields(*this);
    }

    // Next catches a target that visits too many fields; this catches one that visits too few and
    // leaves entries unread.
    void CheckFinished() const
    {
        if (cursor != s.entries.size()) Mismatch("fewer fields than");
    }

private:
    // The kind is checked before the caller reads the union, so the member read is the one that
    // was written. Names are not recorded; the name here serves only the error message.
    const Entry& Next(Kind kind, std::string_view name)
    {
        if (cursor >= s.entries.size() || s.entries[cursor].kind != kind) Mismatch(std::string(name).c_str());
        return s.entries[cursor++];
    }
    [[noreturn]] void Mismatch(const char* where) const
    {
        throw EngineError(std::string(typeName) + ": copying fields failed at \"" + where +
                          "\": its Fields visits differently from one object to another");
    }

    const FieldSnapshot& s;
    const HandleRemap* remap;
    std::string_view typeName;
    std::size_t cursor = 0;
};

void FieldSnapshot::Capture(Object& source, const TypeInfo& type)
{
    // Clearing keeps the vector's capacity, and resetting only stringCount keeps the strings'
    // buffers for the next capture.
    entries.clear();
    stringCount = 0;
    SnapshotWriter writer(*this);
    type.visitFields(source, writer);
}

// A mismatch throws partway through, leaving the fields visited before it already overwritten in
// the target.
void FieldSnapshot::Apply(Object& target, const TypeInfo& type, const HandleRemap* remap) const
{
    SnapshotReader reader(*this, remap, type.name);
    type.visitFields(target, reader);
    reader.CheckFinished();
}

void CopyFields(Object& source, Object& target, const TypeInfo& type, const HandleRemap* remap)
{
    // One snapshot per thread keeps its buffers between calls. Visiting fields must therefore not
    // call CopyFields again on the same thread, as that would replace the entries in use.
    thread_local FieldSnapshot snapshot;
    snapshot.Capture(source, type);
    snapshot.Apply(target, type, remap);
}

} // namespace Ostrel::Platform
