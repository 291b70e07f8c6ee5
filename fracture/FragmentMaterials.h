#pragma once
// The two materials of every fragment file: the source surface and the cut face, in submesh order.

#include <array>

namespace fracture {

struct FragmentMaterial {
  const char* name;
  float color[3];  ///< linear RGB base colour
};

inline constexpr std::array<FragmentMaterial, 2> kFragmentMaterials = {{
    {"surface", {0.8f, 0.8f, 0.8f}},
    {"cut_face", {0.8f, 0.35f, 0.2f}},
}};

}  // namespace fracture
