#pragma once

#include "platform/services/ClassVersion.h"

#include <cereal/cereal.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Ostrel {

// The record version in which a field first appeared. A save written before that version simply
// lacks the field, so reading it keeps the field's default: a later release adds a field with
//     v("newField", newField, FieldSince{2});
// and bumps the record's CEREAL_CLASS_VERSION to 2, and every older save still loads.
struct FieldSince {
    std::uint32_t version = 1;
};

namespace RecordDetail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsIntMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsIntMap<std::map<K, V, C, A>> : std::bool_constant<std::is_integral_v<K> || std::is_enum_v<K>> {};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<T>> : std::true_type {};

// Lets "has a Fields declaration" be asked without a real visitor.
struct FieldProbe {
    template <class T>
    void operator()(std::string_view, T&, FieldSince = {})
    {}
};

} // namespace RecordDetail

template <class T>
concept RecordWithFields = requires(T& record, RecordDetail::FieldProbe& probe) { record.Fields(probe); };

// Writes a record's declared fields, in declaration order, to a cereal output archive (or to
// RecordBytes, which writes the same bytes faster). Lists and maps carry a size tag (which the safe
// input archive checks against the bytes left), absent nested records a presence flag, and each
// nested record type's class version is written once per archive, before its first record.
template <class Archive>
class RecordWriter {
public:
    explicit RecordWriter(Archive& archive) : archive(archive) {}

    template <class T>
    void operator()(std::string_view, T& field, FieldSince = {})
    {
        Write(field);
    }

private:
    template <class T>
    void Write(T& value)
    {
        using namespace RecordDetail;
        if constexpr (std::is_enum_v<T>) {
            auto raw = static_cast<std::int32_t>(value);
            archive(raw);
        } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
            archive(value);
        } else if constexpr (std::is_same_v<T, glm::vec3>) {
            if constexpr (requires { archive.PutVector(value); }) {
                archive.PutVector(value);
            } else {
                archive(value.x, value.y, value.z);
            }
        } else if constexpr (IsVector<T>::value) {
            archive(cereal::make_size_tag(static_cast<cereal::size_type>(value.size())));
            for (auto& element : value) Write(element);
        } else if constexpr (IsIntMap<T>::value) {
            archive(cereal::make_size_tag(static_cast<cereal::size_type>(value.size())));
            for (auto& [key, element] : value) {
                auto rawKey = static_cast<std::int32_t>(key);
                archive(rawKey);
                Write(element);
            }
        } else if constexpr (IsOptional<T>::value || IsShared<T>::value) {
            bool present = static_cast<bool>(value);
            archive(present);
            if (present) Write(*value);
        } else {
            static_assert(RecordWithFields<T>, "a record field must be a number, text, vec3, list, int map, "
                                               "optional/shared record or a record with Fields");
            if constexpr (requires { archive.WriteNested(value); }) {
                archive.WriteNested(value);
            } else {
                archive(value);
            }
        }
    }

    Archive& archive;
};

// Reads what RecordWriter wrote, for the record version found in the archive: fields newer than that
// version keep their defaults.
template <class Archive>
class RecordReader {
public:
    RecordReader(Archive& archive, std::uint32_t version) : archive(archive), version(version) {}

    template <class T>
    void operator()(std::string_view, T& field, FieldSince since = {})
    {
        if (since.version <= version) Read(field);
    }

private:
    template <class T>
    void Read(T& value)
    {
        using namespace RecordDetail;
        if constexpr (std::is_enum_v<T>) {
            std::int32_t raw = 0;
            archive(raw);
            value = static_cast<T>(raw); // every record enum has a 32-bit underlying type
        } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
            archive(value);
        } else if constexpr (std::is_same_v<T, glm::vec3>) {
            archive(value.x, value.y, value.z);
        } else if constexpr (IsVector<T>::value) {
            cereal::size_type count = 0;
            archive(cereal::make_size_tag(count));
            value.clear();
            value.resize(static_cast<std::size_t>(count));
            for (auto& element : value) Read(element);
        } else if constexpr (IsIntMap<T>::value) {
            cereal::size_type count = 0;
            archive(cereal::make_size_tag(count));
            value.clear();
            for (cereal::size_type i = 0; i < count; ++i) {
                std::int32_t rawKey = 0;
                archive(rawKey);
                auto& element = value[static_cast<typename T::key_type>(rawKey)];
                element = typename T::mapped_type{};
                Read(element);
            }
        } else if constexpr (IsOptional<T>::value) {
            bool present = false;
            archive(present);
            value.reset();
            if (present) Read(value.emplace());
        } else if constexpr (IsShared<T>::value) {
            bool present = false;
            archive(present);
            value.reset();
            if (present) {
                value = std::make_shared<typename T::element_type>();
                Read(*value);
            }
        } else {
            static_assert(RecordWithFields<T>);
            archive(value);
        }
    }

    Archive& archive;
    std::uint32_t version;
};

// The body of every record's cereal serialize: one Fields declaration drives both directions.
template <class Archive, class Record>
void SerializeRecord(Archive& archive, Record& record, std::uint32_t version, std::string_view recordName)
{
    if constexpr (Archive::is_saving::value) {
        RecordWriter<Archive> writer(archive);
        record.Fields(writer);
    } else {
        Platform::CheckClassVersion<Record>(version, recordName);
        RecordReader<Archive> reader(archive, version);
        record.Fields(reader);
    }
}

} // namespace Ostrel

// Inside a record's class body: the cereal entry point, named for error messages.
#define OSTREL_RECORD(T)                                                                                \
public:                                                                                                \
    static constexpr std::string_view RecordName = #T;                                                 \
    template <class Archive>                                                                           \
    void serialize(Archive& archive, std::uint32_t version)                                            \
    {                                                                                                  \
        ::Ostrel::SerializeRecord(archive, *this, version, RecordName);                                \
    }
