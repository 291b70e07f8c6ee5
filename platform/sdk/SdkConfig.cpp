/*
 * Finds, reads and checks the file of SDK keys and ad unit ids. FindSdkConfigPath picks the path,
 * LoadSdkConfig reads the text, and ParseSdkConfig walks a table of rules, testing each field for
 * presence, type, length and characters before copying it into the config. The first failure ends
 * the call with an error, and fields copied before it stay in the result. FindConfigPath serves
 * other files of the same folder too.
 */
#include "platform/sdk/SdkConfig.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/sdk/JsonObject.h"

#ifndef TB_SOURCE_CONFIG_DIR
// Used when the build sets no directory; being relative, it depends on the working directory.
#define TB_SOURCE_CONFIG_DIR "config"
#endif

namespace platform {

namespace {

constexpr const char* kFileName = "sdk.json";

// Plain range tests do not depend on the locale, and a negative char simply fails them.
bool IsUpperOrDigit(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool IsKeyChar(char c) { return IsUpperOrDigit(c) || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

struct FieldRule {
  const char* name;
  // Names the field to fill, so one loop can serve all the strings.
  std::string SdkConfig::*member;
  std::size_t length;
  bool (*allowed)(char);
  const char* description;
};

// Checked in this order, so the first bad field here is the one reported.
const FieldRule kRules[] = {
    {"attributionKey", &SdkConfig::attributionKey, SdkConfig::kAttributionKeyLength, IsUpperOrDigit,
     "upper-case letters A-Z and digits 0-9"},
    {"adSdkKey", &SdkConfig::adSdkKey, SdkConfig::kAdSdkKeyLength, IsKeyChar, "letters, digits and '_'"},
    {"bannerAdUnitId", &SdkConfig::bannerAdUnitId, SdkConfig::kAdUnitIdLength, IsLowerHex,
     "lower-case hexadecimal digits 0-9 a-f"},
    {"interstitialAdUnitId", &SdkConfig::interstitialAdUnitId, SdkConfig::kAdUnitIdLength, IsLowerHex,
     "lower-case hexadecimal digits 0-9 a-f"},
    {"rewardedAdUnitId", &SdkConfig::rewardedAdUnitId, SdkConfig::kAdUnitIdLength, IsLowerHex,
     "lower-case hexadecimal digits 0-9 a-f"},
};

// The value itself is never quoted: keys do not belong in logs.
std::string CheckField(const FieldRule& rule, const std::string& value) {
  const std::string expected = "must be " + std::to_string(rule.length) + " characters, " + rule.description;
  if (value.size() != rule.length) return expected + "; it has " + std::to_string(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    // Positions count from 1: an ad unit id of 0123456789ABCDEF has the right length but fails at
    // index 10, reported as character 11.
    if (!rule.allowed(value[i])) return expected + "; character " + std::to_string(i + 1) + " is not";
  }
  return {};
}

std::string ExeDirectory() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // An empty result, when the link cannot be read, sends FindConfigPath straight to the source
  // tree.
  return ec ? std::string() : exe.parent_path().string();
}

}  // namespace

SdkConfigResult ParseSdkConfig(std::string_view json, std::string_view fileName) {
  SdkConfigResult result;
  const std::string where(fileName);
  nlohmann::json document;
  result.error = ParseJsonObject(json, where, document);
  if (!result.error.empty()) return result;
  for (const FieldRule& rule : kRules) {
    const std::string field = where + ": field \"" + rule.name + "\" ";
    const auto found = document.find(rule.name);
    if (found == document.end()) {
      result.error = field + "is missing";
      return result;
    }
    if (!found->is_string()) {
      result.error = field + "must be a string";
      return result;
    }
    // get_ref throws on another type, so the string test above must come first.
    const std::string& value = found->get_ref<const std::string&>();
    if (const std::string problem = CheckField(rule, value); !problem.empty()) {
      result.error = field + problem;
      return result;
    }
    result.config.*rule.member = value;
  }
  return result;
}

SdkConfigResult LoadSdkConfig(const std::string& path) {
  std::error_code ec;
  std::ifstream in;
  if (std::filesystem::is_regular_file(path, ec)) in.open(path, std::ios::binary);
  std::ostringstream text;
  if (in.is_open()) text << in.rdbuf();
  if (!in.is_open() || in.bad()) {
    SdkConfigResult result;
    result.error = path + ": cannot read the SDK configuration file (missing, not a file, or unreadable)";
    return result;
  }
  return ParseSdkConfig(text.str(), path);
}

std::string FindSdkConfigPath(const std::string& overridePath) {
  // Not checked for existence here; LoadSdkConfig reports a path it cannot read.
  if (!overridePath.empty()) return overridePath;
  return FindConfigPath(kFileName);
}

std::string FindConfigPath(const std::string& fileName) {
  std::error_code ec;
  const std::string exeDir = ExeDirectory();
  if (!exeDir.empty()) {
    const auto besideBuild = std::filesystem::path(exeDir) / ".." / "config" / fileName;
    // For a binary in /opt/app/bin and the file sdk.json, the path normalises to
    // /opt/app/config/sdk.json.
    if (std::filesystem::is_regular_file(besideBuild, ec)) return besideBuild.lexically_normal().string();
  }
  // Returned whether or not the file exists, so a missing one shows up as an error at load.
  return (std::filesystem::path(TB_SOURCE_CONFIG_DIR) / fileName).string();
}

}  // namespace platform
