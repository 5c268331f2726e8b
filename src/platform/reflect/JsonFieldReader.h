#pragma once

#include "platform/core/Handle.h"
#include "platform/reflect/FieldVisitor.h"
#include "platform/reflect/TypeInfo.h"

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Ostrel::Platform {

// Prefixes of reference texts that name an asset file or an object template rather than a path.
inline constexpr std::string_view AssetRefPrefix = "asset:";
inline constexpr std::string_view TemplateRefPrefix = "template:";

// A problem with one field value, without its context; the reader adds file, object and field.
class FieldValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Turns the text of a reference field ("/Level/Gate", "./Label:Text", "asset:config/x.json",
// "template:Tree") into the handle of an object the target accepts. Throws FieldValueError.
class RefResolver {
public:
    virtual Handle Resolve(std::string_view text, const RefTarget& target) = 0;

protected:
    ~RefResolver() = default;
};

// Reads the declared fields of `object` (of reflected type `type`) from a JSON object. Keys that
// are absent keep their current value, so the same call applies a partial override; keys that
// name no field are errors, except the `reserved` keys the caller reads itself ("type", "enabled").
// Any error throws DataError "<where>: <Type>.<field path>: <problem>", where `where` is
// "file: /Object/Path" as the caller knows it. A null resolver makes every reference an error.
void ReadFieldsFromJson(Object& object, const TypeInfo& type, const nlohmann::json& fields, std::string_view where,
                        RefResolver* resolver, std::initializer_list<std::string_view> reserved = {});

// The JSON value, shortened for a message.
std::string DescribeJson(const nlohmann::json& value);

} // namespace Ostrel::Platform
