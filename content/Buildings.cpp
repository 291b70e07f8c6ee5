#include "content/Buildings.h"

#include <array>
#include <map>
#include <utility>
#include <string>

#include "content/PartMeshes.h"
#include "destruction/AddToFracture.h"
#include "fracture/FractureEngine.h"
#include "platform/core/Random.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFaceMerge.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace game::content {

using namespace platform;

namespace {

constexpr std::uint32_t kCutSeed = 0xB01D1265u;  // any fixed value: every run cuts the same pieces

struct TypeLook {
  const char* name;
  // 30 to 40: enough to crumble, few enough for the worst blast's frame. With towers of 56 and
  // flats of 48 the heaviest blast took 264 pieces instead of 216, and its frames cost 6% more
  // drawing and 15% more logic and physics.
  int pieces;
  std::array<Vector4, 3> colours;
};

const TypeLook& Look(BuildingType type) {
  static const TypeLook looks[] = {
      {"House", 32, {{{0.92f, 0.64f, 0.46f, 1}, {0.86f, 0.83f, 0.74f, 1}, {0.95f, 0.86f, 0.56f, 1}}}},
      {"Flats", 40, {{{0.72f, 0.74f, 0.78f, 1}, {0.82f, 0.58f, 0.48f, 1}, {0.62f, 0.72f, 0.82f, 1}}}},
      {"Tower", 40, {{{0.78f, 0.8f, 0.84f, 1}, {0.6f, 0.66f, 0.72f, 1}, {0.88f, 0.84f, 0.74f, 1}}}},
      {"Shed", 30, {{{0.62f, 0.44f, 0.3f, 1}, {0.55f, 0.6f, 0.45f, 1}, {0.7f, 0.35f, 0.28f, 1}}}},
  };
  return looks[static_cast<int>(type)];
}

// A convex prism: the polygon `outline` (convex, in order around) swept along `extrude`; walls
// and two caps, flat faced, every triangle facing out (cross(b - a, c - a) points outward).
std::shared_ptr<Mesh> ConvexPrism(const std::vector<Vector3>& outline, const Vector3& extrude) {
  std::vector<Vector3> positions, normals;
  std::vector<Vector2> uvs;
  std::vector<int> triangles;
  Vector3 middle(0.0f);
  for (const Vector3& p : outline) middle += p / static_cast<float>(outline.size());
  middle += extrude * 0.5f;
  auto face = [&](const std::vector<Vector3>& corners) {
    Vector3 normal = glm::normalize(glm::cross(corners[1] - corners[0], corners[2] - corners[0]));
    Vector3 centre(0.0f);
    for (const Vector3& c : corners) centre += c / static_cast<float>(corners.size());
    const bool flip = glm::dot(normal, centre - middle) < 0.0f;
    if (flip) normal = -normal;
    const int base = static_cast<int>(positions.size());
    for (const Vector3& c : corners) {
      positions.push_back(c);
      normals.push_back(normal);
      uvs.emplace_back(c.x + c.z, c.y);
    }
    for (int i = 1; i + 1 < static_cast<int>(corners.size()); ++i) {
      if (flip) triangles.insert(triangles.end(), {base, base + i + 1, base + i});
      else triangles.insert(triangles.end(), {base, base + i, base + i + 1});
    }
  };
  const int n = static_cast<int>(outline.size());
  for (int i = 0; i < n; ++i) {
    const Vector3 a = outline[static_cast<std::size_t>(i)], b = outline[static_cast<std::size_t>((i + 1) % n)];
    face({a, b, b + extrude, a + extrude});
  }
  std::vector<Vector3> top;
  for (const Vector3& p : outline) top.push_back(p + extrude);
  face(outline);
  face(top);
  auto mesh = std::make_shared<Mesh>();
  mesh->SetVertices(positions);
  mesh->SetNormals(normals);
  mesh->SetUVs(uvs);
  mesh->SetTriangles(triangles, 0);
  mesh->RecalculateBounds();
  return mesh;
}

std::vector<Vector3> Octagon(float radius) {
  std::vector<Vector3> points;
  for (int i = 0; i < 8; ++i) {
    const float angle = glm::radians(22.5f + 45.0f * static_cast<float>(i));
    points.emplace_back(radius * std::cos(angle), 0.0f, radius * std::sin(angle));
  }
  return points;
}

// Storey heights: a house's 3.5 (walls 7 at two storeys), a block of flats' 3.4 (17 at five), a
// tower's 3.25 (26 at eight).
constexpr float kHouseStorey = 3.5f, kFlatsStorey = 3.4f, kTowerStorey = 3.25f;

int Height(BuildingType type, int storeys) {
  const StoreyRange range = Storeys(type);
  return storeys < range.least || storeys > range.most ? range.usual : storeys;
}

// Each type's model, standing on its origin (y = 0 the ground), front facing -z (the launcher).
std::shared_ptr<Mesh> IntactMesh(BuildingType type, int storeys) {
  switch (type) {
    case BuildingType::House: {  // gable end toward the street: the roof's ridge 3.5 over the walls
      const float walls = kHouseStorey * static_cast<float>(storeys);
      return ConvexPrism({{-5, 0, 0}, {5, 0, 0}, {5, walls, 0}, {0, walls + 3.5f, 0}, {-5, walls, 0}}, {0, 0, 9});
    }
    case BuildingType::Flats:  // a flat-roofed block
      return ConvexPrism({{-7, 0, -5}, {7, 0, -5}, {7, 0, 5}, {-7, 0, 5}}, {0, kFlatsStorey * static_cast<float>(storeys), 0});
    case BuildingType::Tower:  // an octagonal tower, flat top
      return ConvexPrism(Octagon(4.5f), {0, kTowerStorey * static_cast<float>(storeys), 0});
    case BuildingType::Shed:  // a lean-to roof sloping away from the street
      return ConvexPrism({{-3.5f, 0, 0}, {3.5f, 0, 0}, {3.5f, 3.2f, 0}, {-3.5f, 4.6f, 0}}, {0, 0, 5});
  }
  return nullptr;
}

// Window panes on the model's street side (and a door on the ground floor), slightly proud of the
// wall; they belong to the intact model and go with it when the building collapses.
std::shared_ptr<Mesh> WindowsMesh(BuildingType type, int storeys) {
  std::vector<BoxPart> panes;
  auto grid = [&](float left, float right, float bottom, float top, int columns, int rows, float z, float w, float h) {
    for (int c = 0; c < columns; ++c)
      for (int r = 0; r < rows; ++r) {
        const float x = left + (right - left) * (static_cast<float>(c) + 0.5f) / static_cast<float>(columns);
        const float y = bottom + (top - bottom) * (static_cast<float>(r) + 0.5f) / static_cast<float>(rows);
        panes.push_back({{x, y, z}, {w, h, 0.12f}});
      }
  };
  switch (type) {
    case BuildingType::House:  // two windows on each upper floor
      if (storeys > 1)
        grid(-4.5f, 4.5f, kHouseStorey, kHouseStorey * static_cast<float>(storeys) - 0.2f, 2, storeys - 1, -0.02f, 1.6f,
             1.4f);
      panes.push_back({{0, 1.2f, -0.02f}, {1.3f, 2.4f, 0.12f}});
      break;
    case BuildingType::Flats:
      grid(-6.5f, 6.5f, 2.5f, kFlatsStorey * static_cast<float>(storeys) - 0.5f, 4, storeys, -5.02f, 1.8f, 1.5f);
      panes.push_back({{0, 1.1f, -5.02f}, {2.0f, 2.2f, 0.12f}});
      break;
    case BuildingType::Tower:
      for (int r = 0; r + 1 < storeys; ++r) panes.push_back({{0, 3.0f + 3.3f * static_cast<float>(r), -4.17f}, {1.4f, 1.6f, 0.12f}});
      break;
    case BuildingType::Shed:
      panes.push_back({{-1.2f, 1.1f, -0.02f}, {1.6f, 2.2f, 0.12f}});
      break;
  }
  return CombinedBoxes(panes);
}

// The pieces' meshes come from the cut in the model's space; each is moved onto its own centre so
// that its object turns about it.
BuildingCut Cut(BuildingType type, int storeys) {
  BuildingCut cut;
  cut.intact = IntactMesh(type, storeys);
  fracture::FractureOptions options;
  options.fragmentCount = Look(type).pieces;
  const Random::State game = Random::GetState();
  Random::InitState(kCutSeed + static_cast<std::uint32_t>(type) + 16u * static_cast<std::uint32_t>(storeys - Storeys(type).usual));
  const std::vector<fracture::FragmentData> pieces = fracture::FractureMesh(*cut.intact, options);
  Random::SetState(game);
  for (Mesh& mesh : fracture::BuildFragmentMeshes(pieces, false)) {
    const Vector3 centre = mesh.GetBounds().center;
    std::vector<Vector3> positions = mesh.GetVertices();
    for (Vector3& p : positions) p -= centre;
    mesh.SetVertices(positions);
    mesh.RecalculateBounds();
    // Each cut leaves its trace in the faces it crosses; a piece's flat sides are drawn whole.
    MergeFlatFaces(mesh);
    cut.pieces.push_back(std::make_shared<Mesh>(std::move(mesh)));
    cut.pieceOffsets.push_back(centre);
  }
  return cut;
}

MaterialRef CutFaceMaterial() {
  static const MaterialRef material = MakeMaterial("cut_face", {0.55f, 0.5f, 0.46f, 1.0f});
  return material;
}

// A few shades of the building's colour for its pieces, so the heap reads as rubble.
std::vector<MaterialRef> Shades(const std::string& name, const Vector4& colour) {
  std::vector<MaterialRef> shades;
  for (const float shade : {1.0f, 0.88f, 0.76f}) {
    shades.push_back(MakeMaterial(name + "Piece", Vector4(Vector3(colour) * shade, 1.0f)));
  }
  return shades;
}

}  // namespace

StoreyRange Storeys(BuildingType type) {
  switch (type) {
    case BuildingType::House: return {1, 3, 2};
    case BuildingType::Flats: return {3, 8, 5};
    case BuildingType::Tower: return {6, 14, 8};
    case BuildingType::Shed: return {1, 1, 1};
  }
  return {};
}

const BuildingCut& CutBuilding(BuildingType type, int storeys) {
  static std::map<std::pair<BuildingType, int>, std::unique_ptr<BuildingCut>> cuts;
  const int height = Height(type, storeys);
  auto& cut = cuts[{type, height}];
  if (!cut) cut = std::make_unique<BuildingCut>(Cut(type, height));
  return *cut;
}

GameObject* BuildBuilding(BuildingType type, const Vector3& at, float yawDegrees, int colour, int storeys) {
  const TypeLook& look = Look(type);
  const int height = Height(type, storeys);
  const BuildingCut& cut = CutBuilding(type, height);
  const Vector4 paint = look.colours[static_cast<std::size_t>(((colour % 3) + 3) % 3)];
  const std::string name = look.name;

  GameObject* building = GameObject::Create(name);
  building->transform()->SetPositionAndRotation(at, Euler({0.0f, yawDegrees, 0.0f}));

  GameObject* model = GameObject::Create("Intact", building->transform());
  model->SetTag("Building");
  model->AddComponent<MeshFilter>()->sharedMesh = cut.intact;
  model->AddComponent<MeshRenderer>()->SetSharedMaterial(MakeMaterial(name, paint));
  model->AddComponent<Rigidbody>()->SetIsKinematic(true);
  model->AddComponent<MeshCollider>()->SetSharedMesh(cut.intact);
  static const MaterialRef glass = MakeMaterial("Window", {0.22f, 0.3f, 0.4f, 1.0f});
  GameObject* windows = GameObject::Create("Windows", model->transform());
  static std::map<std::pair<BuildingType, int>, std::shared_ptr<Mesh>> windowMeshes;
  auto& windowMesh = windowMeshes[{type, height}];
  if (!windowMesh) windowMesh = WindowsMesh(type, height);
  windows->AddComponent<MeshFilter>()->sharedMesh = windowMesh;
  auto* panes = windows->AddComponent<MeshRenderer>();
  panes->SetSharedMaterial(glass);
  panes->castShadows = false;

  const MaterialRef pieceColour = MakeMaterial(name + "Piece", paint);
  for (std::size_t i = 0; i < cut.pieces.size(); ++i) {
    GameObject* piece = GameObject::Create("Piece", building->transform());
    piece->SetTag("Fragment");
    piece->transform()->SetLocalPosition(cut.pieceOffsets[i]);
    piece->AddComponent<MeshFilter>()->sharedMesh = cut.pieces[i];
    piece->AddComponent<MeshRenderer>()->sharedMaterials = {pieceColour, CutFaceMaterial()};
  }
  building->AddComponent<AddToFracture>()->randomMat = Shades(name, paint);
  return building;
}

}  // namespace game::content
