/*
 * Turns JSON text or a command-line string of pairs into checked ad settings. Both routes go
 * through one table of settings: a name is looked up, its number is tested against the entry's
 * range, and the entry's own function stores it. The JSON route starts from the defaults, while
 * the override starts from the settings it is given. The first problem ends the call with an
 * error, and the settings returned then may hold values stored before it, so they count only when
 * Ok() is true.
 */
#include "platform/sdk/AdSettings.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/sdk/JsonObject.h"
#include "platform/sdk/SdkConfig.h"

namespace platform {

namespace {

constexpr const char* kFileName = "ads.json";
constexpr const char* kFlagName = "--ads";

// One tunable value: its name in the file, its short name on the command line, and its range.
struct Setting {
  const char* fileField;
  const char* flagField;
  double min;
  double max;
  bool whole;
  // Runs after CheckValue has passed, so the cast to the field's narrower type stays in range.
  void (*store)(AdSettings&, double);
};

// A row added here is picked up by the file parser, the flag parser and the list of names in flag
// errors alike.
const Setting kSettings[] = {
    {"loadDelaySeconds", "delay", 0.0, AdSettings::kMaxLoadDelaySeconds, false,
     [](AdSettings& s, double v) { s.loadDelaySeconds = static_cast<float>(v); }},
    {"fillRate", "fill", 0.0, 1.0, false, [](AdSettings& s, double v) { s.fillRate = static_cast<float>(v); }},
    {"displayFailureRate", "fail", 0.0, 1.0, false,
     [](AdSettings& s, double v) { s.displayFailureRate = static_cast<float>(v); }},
    {"countdownSeconds", "countdown", AdSettings::kMinCountdownSeconds, AdSettings::kMaxCountdownSeconds, false,
     [](AdSettings& s, double v) { s.countdownSeconds = static_cast<float>(v); }},
    {"seed", "seed", 0.0, static_cast<double>(std::numeric_limits<std::uint32_t>::max()), true,
     [](AdSettings& s, double v) { s.seed = static_cast<std::uint32_t>(v); }},
};

// Default stream formatting leaves off trailing zeros, so 600.0 reads as 600 in an error.
std::string Number(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// Empty when `value` fits the setting; otherwise what is wrong with it.
std::string CheckValue(const Setting& setting, double value) {
  const std::string range = Number(setting.min) + " to " + Number(setting.max);
  // NaN compares false with both limits and would slip past them, so finiteness is tested first;
  // the limits themselves are allowed.
  if (!std::isfinite(value) || value < setting.min || value > setting.max)
    return std::string("must be ") + (setting.whole ? "a whole number " : "a number ") + "from " + range;
  if (setting.whole && value != std::floor(value)) return "must be a whole number from " + range;
  return {};
}

const Setting* FindByFileField(std::string_view name) {
  for (const Setting& s : kSettings)
    if (name == s.fileField) return &s;
  return nullptr;
}

const Setting* FindByFlagField(std::string_view name) {
  for (const Setting& s : kSettings)
    if (name == s.flagField) return &s;
  return nullptr;
}

std::string FlagFieldList() {
  std::string list;
  for (const Setting& s : kSettings) list += (list.empty() ? "" : ", ") + std::string(s.flagField);
  return list;
}

bool ParseNumber(std::string_view text, double& out) {
  if (text.empty()) return false;
  // from_chars ignores the locale and stops at the first character it cannot use, so the end is
  // compared too: 2s stops after the 2 and is refused.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

AdSettingsResult ParseAdSettings(std::string_view json, std::string_view fileName) {
  AdSettingsResult result;
  const std::string where(fileName);
  nlohmann::json document;
  result.error = ParseJsonObject(json, where, document);
  if (!result.error.empty()) return result;
  // Fields come in name order, so of several bad ones the first by name is reported; an empty
  // object leaves the defaults as they are.
  for (const auto& [name, value] : document.items()) {
    const std::string field = where + ": field \"" + name + "\" ";
    const Setting* setting = FindByFileField(name);
    if (setting == nullptr) {
      result.error = field + "is not a setting of the ad service";
      return result;
    }
    if (!value.is_number()) {
      result.error = field + "must be a number";
      return result;
    }
    const double number = value.get<double>();
    if (const std::string problem = CheckValue(*setting, number); !problem.empty()) {
      result.error = field + problem;
      return result;
    }
    setting->store(result.settings, number);
  }
  return result;
}

AdSettingsResult LoadAdSettings(const std::string& path) {
  std::error_code ec;
  std::ifstream in;
  // A directory can open as a stream on some platforms, so the kind of file is checked first; ec
  // keeps that check from throwing.
  if (std::filesystem::is_regular_file(path, ec)) in.open(path, std::ios::binary);
  std::ostringstream text;
  if (in.is_open()) text << in.rdbuf();
  // An empty file passes this test and is then refused by the JSON parser.
  if (!in.is_open() || in.bad()) {
    AdSettingsResult result;
    result.error = path + ": cannot read the ad service settings (missing, not a file, or unreadable)";
    return result;
  }
  return ParseAdSettings(text.str(), path);
}

AdSettingsResult ApplyAdSettingsOverride(const AdSettings& base, std::string_view pairs) {
  AdSettingsResult result;
  result.settings = base;
  const std::string flag(kFlagName);
  if (pairs.empty()) {
    result.error = flag + ": needs name=value pairs separated by commas (" + FlagFieldList() + ")";
    return result;
  }
  while (!pairs.empty()) {
    const std::size_t comma = pairs.find(',');
    const std::string_view item = pairs.substr(0, comma);
    // Steps past the comma: from fill=0.5,delay=2 the first item is fill=0.5 and delay=2 remains.
    // With no comma left the rest becomes empty and the loop ends; a trailing comma is therefore
    // accepted.
    pairs = comma == std::string_view::npos ? std::string_view() : pairs.substr(comma + 1);
    const std::size_t equals = item.find('=');
    const std::string_view name = item.substr(0, equals);
    if (equals == std::string_view::npos) {
      result.error = flag + ": '" + std::string(item) + "' is not name=value";
      return result;
    }
    const Setting* setting = FindByFlagField(name);
    if (setting == nullptr) {
      result.error = flag + ": '" + std::string(name) + "' is not a setting (" + FlagFieldList() + ")";
      return result;
    }
    double number = 0.0;
    const std::string_view text = item.substr(equals + 1);
    if (!ParseNumber(text, number)) {
      result.error = flag + ": " + setting->flagField + "='" + std::string(text) + "' is not a number";
      return result;
    }
    if (const std::string problem = CheckValue(*setting, number); !problem.empty()) {
      result.error = flag + ": " + setting->flagField + " " + problem;
      return result;
    }
    // A name given twice keeps its last value.
    setting->store(result.settings, number);
  }
  return result;
}

std::string FindAdSettingsPath() { return FindConfigPath(kFileName); }

}  // namespace platform
