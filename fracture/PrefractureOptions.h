#pragma once

#include <string>

#include "fracture/FragmentFileFormat.h"

namespace fracture {

/// Options of the editor-time fracture that stores frozen fragments.
struct PrefractureOptions {
  /// Copied to every pre-made fragment: one touch unfreezes them all.
  bool unfreezeAll = true;
  /// Writes every pre-made fragment mesh into the folder saveLocation (see the fragmenter).
  bool saveFragmentsToDisk = false;
  std::string saveLocation;
  /// The file format of the saved fragments.
  FragmentFileFormat saveFormat = FragmentFileFormat::Obj;

  /// Lists the fields for the engine's reflection (inspector, copies of components).
  template <class Visitor>
  void Visit(Visitor& v) {
    v.Field("unfreezeAll", unfreezeAll);
    v.Field("saveFragmentsToDisk", saveFragmentsToDisk);
    v.Field("saveLocation", saveLocation);
    v.Field("saveFormat", saveFormat);
  }
};

}  // namespace fracture
