#pragma once

#include <string>

namespace fracture {

/// Options of the editor-time fracture that stores frozen fragments.
struct PrefractureOptions {
  /// Copied to every pre-made fragment: one touch unfreezes them all.
  bool unfreezeAll = true;
  /// Carried through to the fracture engine, which does not save anything.
  bool saveFragmentsToDisk = false;
  std::string saveLocation;
};

}  // namespace fracture
