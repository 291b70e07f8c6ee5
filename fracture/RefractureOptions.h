#pragma once

namespace fracture {

/// Whether fragments can break again.
struct RefractureOptions {
  /// Fragments get a fracture component of their own.
  bool enableRefracturing = false;
  /// Fragments get one only while the fracturing component's refracture count is below this.
  int maxRefractureCount = 1;
  /// Whether refractures notify the completion listeners.
  bool invokeCallbacks = false;

  /// Lists the fields for the engine's reflection (inspector, copies of components).
  template <class Visitor>
  void Visit(Visitor& v) {
    v.Field("enableRefracturing", enableRefracturing);
    v.Field("maxRefractureCount", maxRefractureCount);
    v.Field("invokeCallbacks", invokeCallbacks);
  }
};

}  // namespace fracture
