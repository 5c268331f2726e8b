/*
 * Fills a record from a JSON tree by walking the record's own Fields declaration. RecordFromJson
 * hands a RecordJsonReader to Fields; the reader looks up each declared name and passes its value
 * to FromJson, which picks a branch by the field's C++ type and recurses into lists, maps and
 * nested records. The path grows with each step down, so an error can name its place. Values are
 * stored as they are read, so a throw can leave the record partly overwritten.
 */
#pragma once

#include "data/records/RecordArchive.h"
#include "platform/reflect/EnumInfo.h"

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace Ostrel {

// A JSON record that does not match the record's field declarations; the message names the field
// path ("level.towersDictionary[3].currentHealth") and quotes at most about 80 characters of the
// bad value.
class RecordJsonError : public std::runtime_error {
public:
    explicit RecordJsonError(const std::string& message) : std::runtime_error(message) {}
};

namespace RecordDetail {

// A value as it may be quoted in a message.
std::string QuoteJson(const nlohmann::ordered_json& value);

// Being noreturn, it lets callers use a value right after its check, without an else.
[[noreturn]] void FailJson(const std::string& path, const std::string& problem);

// Declared ahead because RecordJsonReader calls it, and its record branch builds a
// RecordJsonReader in turn.
template <class T>
void FromJson(const nlohmann::ordered_json& json, T& value, const std::string& path);

float FloatFromJson(const nlohmann::ordered_json& json, const std::string& path);
std::int64_t IntegerFromJson(const nlohmann::ordered_json& json, const std::string& path, std::int64_t min, std::int64_t max);
int MapKeyFromJson(const std::string& key, const std::string& path);

// The inverse of RecordJsonWriter: every declared field must be there, with its type, and nothing else.
class RecordJsonReader {
public:
    RecordJsonReader(const nlohmann::ordered_json& object, std::string path) : object(object), path(std::move(path)) {}

    // FieldSince is ignored: a field added in a later record version must be present here too,
    // whereas RecordReader would keep its default. An absent optional must still appear, as null.
    template <class T>
    void operator()(std::string_view name, T& field, FieldSince = {})
    {
        const std::string key(name);
        const std::string fieldPath = path.empty() ? key : path + "." + key;
        const auto found = object.find(key);
        if (found == object.end()) FailJson(fieldPath, "is missing");
        seen.insert(key);
        FromJson(*found, field, fieldPath);
    }

    // After the declaration was walked: a key it did not name is refused.
    void RefuseUnknownKeys(std::string_view recordName) const;

private:
    // Held by reference, so the JSON must outlive the reader.
    const nlohmann::ordered_json& object;
    std::string path;
    std::set<std::string> seen;
};

template <class T>
void FromJson(const nlohmann::ordered_json& json, T& value, const std::string& path)
{
    // Tested before the integral branch, which would otherwise take bool and demand a number.
    if constexpr (std::is_same_v<T, bool>) {
        if (!json.is_boolean()) FailJson(path, "must be true or false, not " + QuoteJson(json));
        value = json.get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
        const auto& info = Platform::EnumInfoOf<T>();
        // Names and plain numbers are both accepted, since ToJson writes the number when a value
        // has no name.
        if (json.is_string()) {
            const int found = info.ValueOf(json.get<std::string>());
            if (found < 0) FailJson(path, "is not a known value: " + QuoteJson(json));
            value = static_cast<T>(found);
        } else {
            value = static_cast<T>(IntegerFromJson(json, path, std::numeric_limits<std::int32_t>::min(),
                                                   std::numeric_limits<std::int32_t>::max()));
        }
    } else if constexpr (std::is_same_v<T, float>) {
        value = FloatFromJson(json, path);
    } else if constexpr (std::is_integral_v<T>) {
        // The bounds come from the field's own type, so a 32-bit int refuses 2147483648 instead of
        // wrapping.
        value = static_cast<T>(IntegerFromJson(json, path, static_cast<std::int64_t>(std::numeric_limits<T>::min()),
                                               static_cast<std::int64_t>(std::numeric_limits<T>::max())));
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!json.is_string()) FailJson(path, "must be a text, not " + QuoteJson(json));
        value = json.get<std::string>();
    } else if constexpr (std::is_same_v<T, glm::vec3>) {
        if (!json.is_array() || json.size() != 3) FailJson(path, "must be [x, y, z], not " + QuoteJson(json));
        value = glm::vec3(FloatFromJson(json[0], path + "[0]"), FloatFromJson(json[1], path + "[1]"),
                          FloatFromJson(json[2], path + "[2]"));
    } else if constexpr (IsVector<T>::value) {
        if (!json.is_array()) FailJson(path, "must be a list, not " + QuoteJson(json));
        value.clear();
        value.resize(json.size());
        for (std::size_t i = 0; i < json.size(); ++i) FromJson(json[i], value[i], path + "[" + std::to_string(i) + "]");
    } else if constexpr (IsIntMap<T>::value) {
        if (!json.is_object()) FailJson(path, "must be an object keyed by whole numbers, not " + QuoteJson(json));
        value.clear();
        for (const auto& [key, element] : json.items()) {
            // Only the first 20 bytes of the key enter the path, so a long bad key cannot swell
            // the message.
            const std::string elementPath = path + "[" + key.substr(0, 20) + "]";
            const int number = MapKeyFromJson(key, elementPath);
            auto& slot = value[static_cast<typename T::key_type>(number)];
            slot = typename T::mapped_type{};
            FromJson(element, slot, elementPath);
        }
    } else if constexpr (IsOptional<T>::value) {
        value.reset();
        if (!json.is_null()) FromJson(json, value.emplace(), path);
    } else if constexpr (IsShared<T>::value) {
        // The pointer is replaced, not written through: whoever still holds the old object, such
        // as a component sharing a tower's counts, no longer shares this record's values.
        value.reset();
        if (!json.is_null()) {
            value = std::make_shared<typename T::element_type>();
            FromJson(json, *value, path);
        }
    } else {
        static_assert(RecordWithFields<T>);
        if (!json.is_object()) FailJson(path, "must be an object of " + std::string(T::RecordName) + " fields, not " + QuoteJson(json));
        RecordJsonReader reader(json, path);
        // Each nested record gets its own reader and set of seen keys, so a name declared only by
        // the parent is still refused here.
        value.Fields(reader);
        reader.RefuseUnknownKeys(T::RecordName);
    }
}

} // namespace RecordDetail

// Reads a record from the JSON RecordJson makes of it, checking each field against the record's
// declarations. Throws RecordJsonError naming the first field that does not fit.
template <class Record>
void RecordFromJson(const nlohmann::ordered_json& json, Record& record)
{
    if (!json.is_object()) RecordDetail::FailJson(std::string(Record::RecordName), "must be an object of fields, not " + RecordDetail::QuoteJson(json));
    // With an empty path, messages start at the field name, as in armor.health, without the
    // record's name in front.
    RecordDetail::RecordJsonReader reader(json, "");
    record.Fields(reader);
    reader.RefuseUnknownKeys(Record::RecordName);
}

} // namespace Ostrel
