#include "app/fracture-tool/FractureJob.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/fracture-tool/GlbWriter.h"
#include "app/fracture-tool/MeshImport.h"
#include "app/fracture-tool/ObjWriter.h"
#include "app/fracture-tool/StagedFolder.h"
#include "fracture/FractureEngine.h"
#include "fracture/FragmentData.h"
#include "fracture/MeshMeasures.h"
#include "platform/core/Random.h"

namespace fracture::tool {

namespace {

std::vector<platform::Mesh> BreakMesh(const ToolOptions& options, const platform::Mesh& mesh) {
  if (options.command == Command::Cut) {
    FractureOptions fracture;
    fracture.fragmentCount = options.count;
    fracture.xAxis = options.xAxis;
    fracture.yAxis = options.yAxis;
    fracture.zAxis = options.zAxis;
    fracture.detectFloatingFragments = options.islands;
    fracture.textureScale = options.textureScale;
    platform::Random::InitState(options.seed);
    return BuildFragmentMeshes(FractureMesh(mesh, fracture), options.islands);
  }
  std::vector<FragmentData> halves;
  SliceResult slice =
      SliceMesh(FragmentData(mesh), options.normal, options.origin, options.textureScale);
  halves.push_back(std::move(slice.top));
  halves.push_back(std::move(slice.bottom));
  return BuildFragmentMeshes(halves, options.islands);
}

std::string FragmentName(size_t index) {
  char name[32];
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
  const platform::Mesh source = LoadMesh(options.input);
  const std::vector<platform::Mesh> fragments = BreakMesh(options, source);

  StagedFolder folder(outDir);
  nlohmann::json described = nlohmann::json::array();
  double volumeSum = 0.0;
  for (size_t i = 0; i < fragments.size(); ++i) {
    const std::string name = FragmentName(i);
    std::string file;
    if (options.format == OutputFormat::Obj) {
      file = name + ".obj";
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
  folder.Commit();

  const nlohmann::json input = Describe(source);
  return {{"command", options.command == Command::Cut ? "cut" : "slice"},
          {"input", options.input},
          {"output", outDir},
          {"format", options.format == OutputFormat::Obj ? "obj" : "glb"},
          {"inputMesh", input},
          {"inputVolume", input["volume"]},
          {"fragmentCount", fragments.size()},
          {"fragmentVolumeSum", volumeSum},
          {"fragments", described}};
}

}  // namespace fracture::tool
