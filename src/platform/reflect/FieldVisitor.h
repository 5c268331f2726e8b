#pragma once

#include "platform/core/Color.h"
#include "platform/core/Ref.h"
#include "platform/reflect/EnumInfo.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace Ostrel::Platform {

class Object;
class SceneObject;
class Transform;
class Component;
class Asset;
class FieldVisitor;

// What a Ref field may point at, known without the field's static type.
struct RefTarget {
    const std::type_info& type;
    std::string_view typeName; // the data-file name for reflected types, so messages read well
    bool (*accepts)(const Object*);
};

namespace Detail {

template <class T>
std::string_view RefTargetName()
{
    if constexpr (requires { T::TypeName; }) {
        return T::TypeName;
    } else if constexpr (std::is_same_v<T, SceneObject>) {
        return "SceneObject";
    } else if constexpr (std::is_same_v<T, Transform>) {
        return "Transform";
    } else if constexpr (std::is_same_v<T, Component>) {
        return "Component";
    } else if constexpr (std::is_same_v<T, Asset>) {
        return "Asset";
    } else if constexpr (std::is_same_v<T, Object>) {
        return "Object";
    } else {
        return typeid(T).name();
    }
}

} // namespace Detail

template <class T>
const RefTarget& RefTargetOf()
{
    static const RefTarget target{typeid(T), Detail::RefTargetName<T>(),
                                  [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; }};
    return target;
}

// A std::vector field seen through the visitor: size, resize and per-element visit.
class ArrayField {
public:
    virtual std::size_t Size() const = 0;
    virtual void Resize(std::size_t size) = 0;
    // Visits element i as an unnamed field (name ""), see FieldVisitor.
    virtual void VisitElement(std::size_t index, FieldVisitor& visitor) = 0;

protected:
    ~ArrayField() = default;
};

// A std::map field with int or enum keys (the records' maps).
class MapField {
public:
    virtual std::vector<int> Keys() const = 0;
    virtual void Clear() = 0;
    // Visits the value under key (creating it when absent) as an unnamed field.
    virtual void VisitValue(int key, FieldVisitor& visitor) = 0;
    // The names of the keys when they are a named enum, so data files can key by name; null otherwise.
    virtual const EnumInfo* KeyEnum() const { return nullptr; }

protected:
    ~MapField() = default;
};

// A nested struct that declares its own Fields.
class StructField {
public:
    virtual void VisitFields(FieldVisitor& visitor) = 0;

protected:
    ~StructField() = default;
};

template <class T>
concept HasFields = requires(T& t, FieldVisitor& v) { t.Fields(v); };

// The one interface through which a type's `template <class V> void Fields(V& v)` declaration
// is read by type-erased code (loading, cloning, injection, dumps). A type declares each field once:
//
//     template <class V> void Fields(V& v) { v("health", health); v("target", target); }
//
// Supported field types: bool, int, unsigned, int64, float, double, std::string, glm::vec2/3/4,
// glm::quat, Color, enums, Ref<T>, nested structs with Fields, std::vector of any of these, and
// std::map with int or enum keys. An empty name means "the element itself" (inside an array or
// map); the visitor knows where it is.
class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    virtual void Field(std::string_view name, bool& value) = 0;
    virtual void Field(std::string_view name, int& value) = 0;
    virtual void Field(std::string_view name, unsigned& value) = 0;
    virtual void Field(std::string_view name, std::int64_t& value) = 0;
    virtual void Field(std::string_view name, float& value) = 0;
    virtual void Field(std::string_view name, double& value) = 0;
    virtual void Field(std::string_view name, std::string& value) = 0;
    virtual void Field(std::string_view name, glm::vec2& value) = 0;
    virtual void Field(std::string_view name, glm::vec3& value) = 0;
    virtual void Field(std::string_view name, glm::vec4& value) = 0;
    virtual void Field(std::string_view name, glm::quat& value) = 0;
    virtual void Field(std::string_view name, Color& value) = 0;
    virtual void Enum(std::string_view name, int& value, const EnumInfo& info) = 0;
    virtual void Reference(std::string_view name, RefBase& ref, const RefTarget& target) = 0;
    virtual void Array(std::string_view name, ArrayField& array) = 0;
    virtual void Map(std::string_view name, MapField& map) = 0;
    virtual void Struct(std::string_view name, StructField& value) = 0;

    template <class T>
    void operator()(std::string_view name, T& field);
};

namespace Detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsIntKeyMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsIntKeyMap<std::map<K, V, C, A>> : std::bool_constant<std::is_integral_v<K> || std::is_enum_v<K>> {};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

template <class Vec>
class VectorAdapter final : public ArrayField {
public:
    explicit VectorAdapter(Vec& v) : v(v) {}
    std::size_t Size() const override { return v.size(); }
    void Resize(std::size_t size) override { v.resize(size); }
    void VisitElement(std::size_t index, FieldVisitor& visitor) override;

private:
    Vec& v;
};

template <class M>
class MapAdapter final : public MapField {
public:
    explicit MapAdapter(M& m) : m(m) {}
    std::vector<int> Keys() const override
    {
        std::vector<int> keys;
        keys.reserve(m.size());
        for (const auto& entry : m) keys.push_back(static_cast<int>(entry.first));
        return keys;
    }
    void Clear() override { m.clear(); }
    void VisitValue(int key, FieldVisitor& visitor) override;
    const EnumInfo* KeyEnum() const override
    {
        if constexpr (NamedEnum<typename M::key_type>) {
            return &EnumInfoOf<typename M::key_type>();
        } else {
            return nullptr;
        }
    }

private:
    M& m;
};

template <class S>
class StructAdapter final : public StructField {
public:
    explicit StructAdapter(S& s) : s(s) {}
    void VisitFields(FieldVisitor& visitor) override { s.Fields(visitor); }

private:
    S& s;
};

} // namespace Detail

template <class T>
void FieldVisitor::operator()(std::string_view name, T& field)
{
    if constexpr (std::is_enum_v<T>) {
        int value = static_cast<int>(field);
        Enum(name, value, EnumInfoOf<T>());
        field = static_cast<T>(value);
    } else if constexpr (Detail::IsRef<T>::value) {
        Reference(name, field, RefTargetOf<typename T::Target>());
    } else if constexpr (Detail::IsVector<T>::value) {
        Detail::VectorAdapter<T> adapter(field);
        Array(name, adapter);
    } else if constexpr (Detail::IsIntKeyMap<T>::value) {
        Detail::MapAdapter<T> adapter(field);
        Map(name, adapter);
    } else if constexpr (HasFields<T>) {
        Detail::StructAdapter<T> adapter(field);
        Struct(name, adapter);
    } else {
        Field(name, field); // a leaf type; an unsupported type fails to compile here
    }
}

namespace Detail {

template <class Vec>
void VectorAdapter<Vec>::VisitElement(std::size_t index, FieldVisitor& visitor)
{
    if constexpr (std::is_same_v<typename Vec::value_type, bool>) {
        bool value = v[index];
        visitor(std::string_view{}, value);
        v[index] = value;
    } else {
        visitor(std::string_view{}, v[index]);
    }
}

template <class M>
void MapAdapter<M>::VisitValue(int key, FieldVisitor& visitor)
{
    visitor(std::string_view{}, m[static_cast<typename M::key_type>(key)]);
}

} // namespace Detail

} // namespace Ostrel::Platform
