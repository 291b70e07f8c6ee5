/*
 * Chooses the data folder from a given path or the environment and makes sure it exists on disk.
 * The first non-empty choice wins; with none, the result carries an error and nothing is created.
 * File system failures come back as text in the result, so callers check Ok() before they use the
 * path, which may be filled in even on failure.
 */
#include "platform/store/DataDirectory.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {

namespace {
constexpr const char* kAppFolder = "townbuster";

// An unset variable becomes an empty string, since a std::string must not be built from null.
std::string EnvOrEmpty(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// Empty when neither variable gives a usable base.
std::string DefaultDataDirectory() {
  const std::string xdg = EnvOrEmpty("XDG_DATA_HOME");
  if (!xdg.empty() && std::filesystem::path(xdg).is_absolute()) {
    return (std::filesystem::path(xdg) / kAppFolder).string();
  }
  const std::string home = EnvOrEmpty("HOME");
  if (home.empty()) return {};
  return (std::filesystem::path(home) / ".local" / "share" / kAppFolder).string();
}
}  // namespace

DataDirectoryResult ResolveDataDirectory(const std::string& overrideDir) {
  DataDirectoryResult result;
  result.path = overrideDir.empty() ? DefaultDataDirectory() : overrideDir;
  if (result.path.empty()) {
    result.error = "data directory: neither XDG_DATA_HOME (absolute) nor HOME is set; "
                   "pass --data-dir DIR";
    return result;
  }
  std::error_code ec;
  std::filesystem::create_directories(result.path, ec);
  if (ec) {
    result.error = "data directory '" + result.path + "': cannot create it: " + ec.message();
    return result;
  }
  if (!std::filesystem::is_directory(result.path, ec)) {
    result.error = "data directory '" + result.path + "': exists but is not a folder";
  }
  return result;
}

}  // namespace platform
