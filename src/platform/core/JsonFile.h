#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <string_view>

namespace Ostrel::Platform {

// Reads a JSON data file. A missing file or malformed JSON throws DataError naming the file and,
// for malformed JSON (a number out of every range included), the line, the column and the field
// path of the fault.
nlohmann::json ReadJsonFile(const std::filesystem::path& file);
// The same for text already in memory; `fileName` is only for the message.
nlohmann::json ParseJsonText(std::string_view text, std::string_view fileName);

// Throws the DataError ParseJsonText throws for `text`, which the caller found malformed.
[[noreturn]] void ThrowJsonFault(std::string_view text, std::string_view fileName);

// A path inside the asset folder in one spelling ("config/./a.json" -> "config/a.json"); empty when
// it is empty, absolute or climbs out of the folder, so data cannot name files elsewhere.
std::string NormalizeContentPath(std::string_view relative);

} // namespace Ostrel::Platform
