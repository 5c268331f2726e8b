#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace Ostrel::Platform {

// Turns the stored text under the save key into the record as JSON with field names, for
// `ostrel save show` and the "record" part of a state dump. The framework, which knows the record,
// installs it at start-up; throws on a record it cannot decode. Unset, the tools print the stored
// text as it is.
using SaveShowFormatter = std::function<nlohmann::ordered_json(const std::string& stored)>;

void SetSaveShowFormatter(SaveShowFormatter formatter);
const SaveShowFormatter& GetSaveShowFormatter();

} // namespace Ostrel::Platform
