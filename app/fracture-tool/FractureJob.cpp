/*
 * Runs one job of the tool from input file to JSON summary. RunFractureJob loads the mesh,
 * measures its edges, turns it if it is inside out, and passes it to BreakMesh, which either
 * fractures it into many pieces or slices it once. Pieces without volume are then dropped, and the
 * rest are numbered, written to a staged folder and committed together. Oddities found on the way
 * are collected as warnings and do not stop the run.
 */
#include "app/fracture-tool/FractureJob.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "fracture/GlbWriter.h"
#include "app/fracture-tool/MeshImport.h"
#include "fracture/ObjWriter.h"
#include "app/fracture-tool/ShellGrouping.h"
#include "fracture/StagedFolder.h"
#include "fracture/CutPatterns.h"
#include "fracture/FractureEngine.h"
#include "fracture/FragmentData.h"
#include "fracture/MeshMeasures.h"
#include "platform/core/Random.h"

namespace fracture::tool {

namespace {

// Pieces with less volume than this share of their box's volume are sheets or points, not solids.
constexpr double kMinVolumeShare = 1e-9;

// The meshes here are not yet filtered by volume; the report is filled in during the cutting and
// is read later for its warnings.
struct Broken {
  std::vector<platform::Mesh> meshes;
  FractureReport report;
};

// The meshes of the pieces, with the cavities of a piece kept with their shells under --islands.
std::vector<platform::Mesh> PieceMeshes(const std::vector<FragmentData>& pieces, bool islands) {
  std::vector<platform::Mesh> meshes;
  for (const FragmentData& piece : pieces) {
    // A piece can be empty, for example one half of a slice whose plane misses the mesh.
    if (piece.triangleCount() == 0) continue;
    // Pieces are converted one at a time, so that joining cavities to shells cannot mix parts of
    // different pieces. With islands on, one piece may give several meshes.
    std::vector<platform::Mesh> parts = BuildFragmentMeshes({piece}, islands);
    if (islands) parts = JoinCavitiesToShells(std::move(parts));
    for (platform::Mesh& part : parts) meshes.push_back(std::move(part));
  }
  return meshes;
}

Broken BreakMesh(const ToolOptions& options, const platform::Mesh& mesh) {
  Broken broken;
  if (options.command == Command::Cut) {
    FractureOptions fracture;
    fracture.fragmentCount = options.count;
    fracture.xAxis = options.xAxis;
    fracture.yAxis = options.yAxis;
    fracture.zAxis = options.zAxis;
    fracture.detectFloatingFragments = options.islands;
    fracture.textureScale = options.textureScale;
    fracture.pattern = options.pattern;
    fracture.threadCount = options.threads;
    // Without an impact point the centre of the mesh's bounds is used.
    const platform::Vector3 impact = options.impact.value_or(mesh.GetBounds().center);
    // The generator is seeded directly before the fracture, so that its draws start from the given
    // seed and not from a state left by earlier use.
    platform::Random::InitState(options.seed);
    broken.meshes = PieceMeshes(FracturePieces(FragmentData(mesh), fracture, impact, &broken.report),
                                options.islands);
    return broken;
  }
  std::vector<FragmentData> halves;
  SliceReport report;
  SliceResult slice = SliceMesh(FragmentData(mesh), options.normal, options.origin,
                                options.textureScale, {0.0f, 0.0f}, &report);
  broken.report.Add(report);
  // The top half goes first, so its pieces get the lower fragment numbers.
  halves.push_back(std::move(slice.top));
  halves.push_back(std::move(slice.bottom));
  broken.meshes = PieceMeshes(halves, options.islands);
  return broken;
}

bool HasVolume(const platform::Mesh& mesh) {
  const platform::Bounds bounds = mesh.GetBounds();
  const platform::Vector3 size = bounds.extents * 2.0f;
  const double box = static_cast<double>(size.x) * size.y * size.z;
  // The limit scales with the box, so it works for tiny and huge models alike: a piece in a 2 x 1
  // x 1 box needs more than 2e-9. The absolute value accepts either winding, and the last test
  // rejects flat pieces whose box has no volume, even if rounding leaves a small sum.
  return std::fabs(MeshMeasures::SignedVolume(mesh)) > kMinVolumeShare * box && box > 0.0;
}

// The mesh with every triangle's winding reversed and its normals turned.
platform::Mesh TurnedInsideOut(const platform::Mesh& mesh) {
  platform::Mesh turned = mesh;
  std::vector<platform::Vector3> normals = mesh.GetNormals();
  for (platform::Vector3& n : normals) n = -n;
  turned.SetNormals(normals);
  for (int s = 0; s < mesh.SubMeshCount(); ++s) {
    std::vector<int> indices = mesh.GetTriangles(s);
    // Swapping two corners reverses a triangle: 0, 1, 2 becomes 0, 2, 1. This is done for each
    // submesh separately, so that triangles stay in the submesh they came from.
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) std::swap(indices[t + 1], indices[t + 2]);
    turned.SetTriangles(indices, s);
  }
  return turned;
}

std::string FragmentName(size_t index) {
  char name[32];
  // Three digits are a minimum: 7 gives fragment_007 and 1000 gives fragment_1000. The buffer
  // holds even a 20-digit index, which needs 30 characters with the terminator.
  std::snprintf(name, sizeof(name), "fragment_%03zu", index);
  return name;
}

nlohmann::json Describe(const platform::Mesh& mesh) {
  return {{"triangles", mesh.GetTriangles().size() / 3},
          {"vertices", mesh.VertexCount()},
          {"closed", MeshMeasures::IsClosed(mesh)},
          {"volume", MeshMeasures::SignedVolume(mesh)}};
}

}  // namespace

nlohmann::json RunFractureJob(const ToolOptions& options) {
  const std::string outDir = OutputFolder(options);
  StagedFolder::CheckTarget(outDir);  // fail before the work, not after it
  platform::Mesh source = LoadMesh(options.input, options.maxMemoryBytes);
  std::vector<std::string> warnings;

  const MeshMeasures::EdgeReport edges = MeshMeasures::AnalyseEdges(source);
  if (edges.openEdgeCount > 0) {
    warnings.push_back("the input is not closed (" + std::to_string(edges.openEdgeCount) +
                       " open edges): it was cut all the same, but its fragments are not closed");
  }
  if (edges.overSharedEdgeCount > 0) {
    warnings.push_back("the input has " + std::to_string(edges.overSharedEdgeCount) +
                       " edges shared by more than two triangles (overlapping or touching shells)");
  }
  // The sign of the volume tells inside from outside only for a closed surface, so open inputs are
  // left as they are. This must come before BreakMesh, which cuts the corrected mesh.
  if (edges.closed() && MeshMeasures::SignedVolume(source) < 0.0) {
    source = TurnedInsideOut(source);
    warnings.push_back("the input is inside out (its faces point inward); it was turned right "
                       "side out before cutting");
  }

  Broken broken = BreakMesh(options, source);
  if (broken.report.evenOddCaps > 0) {
    warnings.push_back("the input overlaps itself: " + std::to_string(broken.report.evenOddCaps) +
                       " cut faces crossed themselves and were filled by the even-odd rule");
  }
  std::vector<platform::Mesh> fragments;
  int dropped = 0;
  for (platform::Mesh& mesh : broken.meshes) {
    // Filtering happens before the naming below, so the file numbers have no gaps where pieces
    // were dropped.
    if (HasVolume(mesh)) {
      fragments.push_back(std::move(mesh));
    } else {
      ++dropped;
    }
  }
  if (dropped > 0) {
    warnings.push_back(std::to_string(dropped) + " pieces without volume were left out");
  }
  // A slice counts as asking for two pieces. If a cut asked for 10 and one was dropped, the
  // warning says 9 of the 10.
  const std::size_t asked = options.command == Command::Cut ? static_cast<std::size_t>(options.count) : 2;
  if (fragments.size() < asked) {
    warnings.push_back("only " + std::to_string(fragments.size()) + " of the " + std::to_string(asked) +
                       " pieces asked for have volume");
  }

  StagedFolder folder(outDir, StagedFolder::Interrupts::Catch);
  nlohmann::json described = nlohmann::json::array();
  double volumeSum = 0.0;
  for (size_t i = 0; i < fragments.size(); ++i) {
    const std::string name = FragmentName(i);
    std::string file;
    if (options.format == FragmentFileFormat::Obj) {
      file = name + ".obj";
      // The material file name passed into the OBJ text must match the file written on the next
      // line.
      folder.WriteFile(file, ObjText(fragments[i], name, name + ".mtl"));
      folder.WriteFile(name + ".mtl", MtlText());
    } else {
      file = name + ".glb";
      folder.WriteFile(file, GlbBytes(fragments[i], name));
    }
    nlohmann::json entry = Describe(fragments[i]);
    volumeSum += entry["volume"].get<double>();
    entry["file"] = file;
    described.push_back(std::move(entry));
  }
  // Until this call the files are only staged, so an exception in the loop above leaves no partial
  // set in the output folder.
  folder.Commit();

  // The source is described after any turning, so an inside-out input of volume -8 is reported as
  // 8, which can be compared with the fragments' sum.
  const nlohmann::json input = Describe(source);
  return {{"command", options.command == Command::Cut ? "cut" : "slice"},
          {"input", options.input},
          {"output", outDir},
          {"format", options.format == FragmentFileFormat::Obj ? "obj" : "glb"},
          {"inputMesh", input},
          {"inputVolume", input["volume"]},
          {"fragmentCount", fragments.size()},
          {"fragmentVolumeSum", volumeSum},
          {"fragments", described},
          {"warnings", warnings}};
}

}  // namespace fracture::tool
