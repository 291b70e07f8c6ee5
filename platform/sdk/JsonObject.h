#pragma once
// Reads a configuration file's text as a JSON object of fields, the shape every file in config/
// has. Returns an error naming `where` (the file) and the byte of a syntax error; empty when
// `document` holds the object.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

inline std::string ParseJsonObject(std::string_view json, const std::string& where, nlohmann::json& document) {
  try {
    document = nlohmann::json::parse(json.begin(), json.end());
  } catch (const nlohmann::json::parse_error& error) {
    return where + ": not valid JSON at byte " + std::to_string(error.byte);
  }
  if (!document.is_object()) return where + ": the top level must be an object of fields";
  return {};
}

}  // namespace platform
