#pragma once
// Where the game keeps the files of its own user: the persisted store and the analytics log.

#include <string>

namespace platform {

struct DataDirectoryResult {
  std::string path;   ///< the folder, existing, when Ok()
  std::string error;  ///< empty on success; otherwise says which folder and why
  bool Ok() const { return error.empty(); }
};

/// The data folder: `overrideDir` when not empty (the --data-dir option, used as it is), else
/// $XDG_DATA_HOME/townbuster, else $HOME/.local/share/townbuster. A relative $XDG_DATA_HOME is
/// ignored, as the XDG base directory rules ask. The folder is created when missing.
DataDirectoryResult ResolveDataDirectory(const std::string& overrideDir);

}  // namespace platform
