#include "fracture/FractureEngine.h"

#include <algorithm>
#include <utility>

#include "fracture/MeshSlicer.h"
#include "fracture/MeshUtils.h"
#include "platform/core/Random.h"

namespace fracture {
namespace {

// Drawn only for the enabled axes, in the order x, y, z, so a seed gives the same cuts whatever
// the axes; the normal is not normalised (the slicer does not need it to be).
platform::Vector3 RandomCutNormal(const FractureOptions& options) {
  platform::Vector3 normal(0.0f);
  if (options.xAxis) normal.x = platform::Random::Range(-1.0f, 1.0f);
  if (options.yAxis) normal.y = platform::Random::Range(-1.0f, 1.0f);
  if (options.zAxis) normal.z = platform::Random::Range(-1.0f, 1.0f);
  return normal;
}

}  // namespace

void FractureReport::Add(const SliceReport& slice) {
  ++cuts;
  evenOddCaps += slice.evenOddCap ? 1 : 0;
  separateCaps += slice.separateCaps ? 1 : 0;
}

std::vector<FragmentData> FractureMesh(const FragmentData& source, const FractureOptions& options,
                                       FractureReport* report) {
  // A FIFO over one vector: pieces are taken at `head` and appended at the end, so the oldest
  // piece is cut next and similar-sized pieces get cut (breadth first).
  const std::size_t target = static_cast<std::size_t>(std::max(options.fragmentCount, 1));
  std::vector<FragmentData> queue;
  queue.reserve(std::min<std::size_t>(target * 2, 1u << 16));
  queue.push_back(source);
  std::size_t head = 0;
  while (queue.size() - head < target) {
    FragmentData piece = std::exchange(queue[head], FragmentData());
    ++head;
    // One pass for the piece's bounds (what CalculateBounds sets) and the slicer's box.
    PieceBox box;
    box.Extend(piece.Vertices);
    piece.Bounds = platform::Bounds((box.max + box.min) * 0.5f, box.max - box.min);
    box.Extend(piece.CutVertices);
    const platform::Vector3 normal = RandomCutNormal(options);
    SliceReport slice;
    SliceResult halves;
    MeshSlicer::Slice(piece, normal, piece.Bounds.center, options.textureScale, options.textureOffset,
                      halves.top, halves.bottom, &slice, box);
    if (report != nullptr) report->Add(slice);
    queue.push_back(std::move(halves.top));
    queue.push_back(std::move(halves.bottom));
  }
  return {std::make_move_iterator(queue.begin() + static_cast<std::ptrdiff_t>(head)),
          std::make_move_iterator(queue.end())};
}

std::vector<FragmentData> FractureMesh(const platform::Mesh& source, const FractureOptions& options) {
  return FractureMesh(FragmentData(source), options);
}

SliceResult SliceMesh(const FragmentData& source, const platform::Vector3& normal,
                      const platform::Vector3& origin, const platform::Vector2& textureScale,
                      const platform::Vector2& textureOffset, SliceReport* report) {
  SliceResult halves;
  MeshSlicer::Slice(source, normal, origin, textureScale, textureOffset, halves.top, halves.bottom,
                    report);
  return halves;
}

std::vector<platform::Mesh> BuildFragmentMeshes(const std::vector<FragmentData>& pieces,
                                                bool detectFloatingFragments) {
  std::vector<platform::Mesh> meshes;
  meshes.reserve(pieces.size());
  for (const FragmentData& piece : pieces) {
    if (piece.triangleCount() == 0) continue;
    platform::Mesh mesh = piece.ToMesh();
    if (!detectFloatingFragments) {
      meshes.push_back(std::move(mesh));
      continue;
    }
    for (platform::Mesh& island : MeshUtils::FindDisconnectedMeshes(mesh)) {
      meshes.push_back(std::move(island));
    }
  }
  return meshes;
}

}  // namespace fracture
