#pragma once

#include "data/records/RecordArchive.h"
#include "platform/reflect/EnumInfo.h"

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace Ostrel {

class PlayerData;

namespace RecordDetail {

// The double whose shortest text is the float's shortest text, so 0.3f shows as 0.3 rather than
// 0.30000001192092896 and still reads back as the same float.
double ShortestDouble(float value);

template <class T>
nlohmann::ordered_json ToJson(T& value);

// Turns a record's Fields declaration into a JSON object: the same declaration the save archive
// uses, so what `save show` prints is exactly what is stored.
class RecordJsonWriter {
public:
    explicit RecordJsonWriter(nlohmann::ordered_json& object) : object(object) {}

    template <class T>
    void operator()(std::string_view name, T& field, FieldSince = {})
    {
        object[std::string(name)] = ToJson(field);
    }

private:
    nlohmann::ordered_json& object;
};

template <class T>
nlohmann::ordered_json ToJson(T& value)
{
    if constexpr (std::is_enum_v<T>) {
        const auto& info = Platform::EnumInfoOf<T>();
        const auto name = info.NameOf(static_cast<int>(value));
        if (!name.empty()) return std::string(name);
        return static_cast<std::int32_t>(value);
    } else if constexpr (std::is_same_v<T, float>) {
        return ShortestDouble(value);
    } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
        return value;
    } else if constexpr (std::is_same_v<T, glm::vec3>) {
        return nlohmann::ordered_json::array({ShortestDouble(value.x), ShortestDouble(value.y), ShortestDouble(value.z)});
    } else if constexpr (IsVector<T>::value) {
        auto array = nlohmann::ordered_json::array();
        for (auto& element : value) array.push_back(ToJson(element));
        return array;
    } else if constexpr (IsIntMap<T>::value) {
        // JSON keys are text; std::map keeps them in ascending numeric order.
        auto object = nlohmann::ordered_json::object();
        for (auto& [key, element] : value) object[std::to_string(static_cast<long long>(key))] = ToJson(element);
        return object;
    } else if constexpr (IsOptional<T>::value || IsShared<T>::value) {
        if (!value) return nullptr;
        return ToJson(*value);
    } else {
        static_assert(RecordWithFields<T>);
        auto object = nlohmann::ordered_json::object();
        RecordJsonWriter writer(object);
        value.Fields(writer);
        return object;
    }
}

} // namespace RecordDetail

// Any record (or nested record) as JSON, fields in declaration order.
template <class Record>
nlohmann::ordered_json RecordJson(const Record& record)
{
    // Fields is not const because the archive reader shares it; the writer only reads.
    return RecordDetail::ToJson(const_cast<Record&>(record));
}

} // namespace Ostrel
