#pragma once
// Where the UI's fonts come from: DejaVu from Debian's fonts-dejavu-core package, at its Debian
// path unless TOWNBUSTER_FONT_DIR names another folder holding the same files.

#include <string>

namespace platform {

inline constexpr const char* kDefaultFontDirectory = "/usr/share/fonts/truetype/dejavu";
inline constexpr const char* kGameFontFile = "DejaVuSans-Bold.ttf";
inline constexpr const char* kInspectorFontFile = "DejaVuSans.ttf";

/// The folder fonts are read from (TOWNBUSTER_FONT_DIR or the Debian path).
std::string FontDirectory();

}  // namespace platform
