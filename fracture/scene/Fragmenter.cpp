/*
 * Turns the mesh of one scene object into cut pieces, and the pieces into physics objects copied
 * from a template. The entry points check the objects and read the mesh before cutting;
 * CreatePiece is the one place where objects are made, and the counter passed through it numbers
 * them across pieces. The two coroutines hold their objects through Ref and check them again after
 * their waits, because the scene can change between frames. The mass rule is taken from the source
 * once per operation, before the first object is made.
 */
#include "fracture/scene/Fragmenter.h"

#include <algorithm>
#include <future>
#include <memory>
#include <stdexcept>
#include <utility>

#include "fracture/CutPatterns.h"
#include "fracture/FractureEngine.h"
#include "fracture/MeshMeasures.h"
#include "fracture/MeshUtils.h"
#include "fracture/scene/FragmentFolder.h"
#include "fracture/scene/FragmentMass.h"
#include "fracture/scene/InitialMotion.h"
#include "platform/core/Guid.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshFilter.h"

namespace fracture {

using platform::GameObject;

namespace {

// Only triangle lists with whole triangles can be read as fragment data.
bool IsTriangleMesh(const platform::Mesh& mesh) {
  // Only the first two submeshes are tested, and a mesh without submeshes passes. A submesh of 7
  // indices fails, as 7 % 3 leaves 1.
  for (int s = 0; s < std::min(mesh.SubMeshCount(), 2); ++s) {
    const platform::SubMeshDescriptor& submesh = mesh.GetSubMesh(s);
    if (submesh.topology != platform::MeshTopology::Triangles || submesh.indexCount % 3 != 0) return false;
  }
  return true;
}

bool CheckSetup(const GameObject* source, const GameObject* fragmentTemplate, const GameObject* parent) {
  // The final true makes a null template or parent an error here, unlike a caller's check of the
  // source alone.
  const std::string error = Fragmenter::SetupError(source, fragmentTemplate, parent, true);
  if (error.empty()) return true;
  platform::Log::Error("Fragmenter: " + error + "; nothing was fractured", source);
  return false;
}

// The source's mesh as fragment data; a mesh that cannot be read is reported and gives nothing.
bool ReadSource(const GameObject& source, FragmentData& data) {
  // The mesh holder and its mesh are dereferenced untested, so CheckSetup must have passed first.
  // Catching here keeps a mesh that FragmentData refuses from throwing out of the fracture call.
  try {
    data = FragmentData(*source.GetComponent<platform::MeshFilter>()->sharedMesh);
    return true;
  } catch (const std::exception& error) {
    platform::Log::Error(std::string("Fragmenter: the mesh of '") + source.name() +
                             "' cannot be fractured: " + error.what(),
                         &source);
    return false;
  }
}

// Drawn only for the enabled axes, in the order x, y, z, as the synchronous fracture does.
platform::Vector3 RandomCutNormal(const FractureOptions& options) {
  // A disabled axis uses up no random number, so the number of draws per cut depends on the
  // options: with only yAxis on, one draw r gives (0, r, 0). Drawing for the other axes as well,
  // or in another order, would change the pieces a given random state produces.
  platform::Vector3 normal(0.0f);
  if (options.xAxis) normal.x = platform::Random::Range(-1.0f, 1.0f);
  if (options.yAxis) normal.y = platform::Random::Range(-1.0f, 1.0f);
  if (options.zAxis) normal.z = platform::Random::Range(-1.0f, 1.0f);
  return normal;
}

// The mass rule of one operation on `source`, measured once.
FragmentMass MassRule(const GameObject& source, bool massByVolume) {
  const platform::Mesh& mesh = *source.GetComponent<platform::MeshFilter>()->sharedMesh;
  const float mass = source.GetComponent<platform::Rigidbody>()->mass();
  return massByVolume ? FragmentMass(mesh.GetBounds().size(), mass, MeshMeasures::SignedVolume(mesh))
                      : FragmentMass(mesh.GetBounds().size(), mass);
}

// The result of Commit is dropped on purpose of the contract: a failed save is already logged
// there, and the fragment objects stay as they are.
void SaveIfAsked(const FragmentFolder* folder) {
  if (folder != nullptr) folder->Commit();
}

}  // namespace

// The order of the tests matters, since each one dereferences what an earlier one proved to be
// present. The first problem found is the one returned, and without checkTemplate neither the
// template nor the parent is looked at.
std::string Fragmenter::SetupError(const GameObject* source, const GameObject* fragmentTemplate,
                                   const GameObject* parent, bool checkTemplate) {
  if (source == nullptr) return "the source object is missing";
  const std::string quoted = "'" + source->name() + "'";
  const auto* filter = source->GetComponent<platform::MeshFilter>();
  if (filter == nullptr) return "the source object " + quoted + " has no mesh holder";
  if (filter->sharedMesh == nullptr) return "the source object " + quoted + " has no mesh";
  if (!IsTriangleMesh(*filter->sharedMesh))
    return "the mesh of " + quoted + " is not a list of whole triangles";
  if (source->GetComponent<platform::Rigidbody>() == nullptr)
    return "the source object " + quoted + " has no rigid body";
  if (!checkTemplate) return {};
  if (fragmentTemplate == nullptr) return "the fragment template is missing";
  const std::string templateName = "'" + fragmentTemplate->name() + "'";
  if (fragmentTemplate->GetComponent<platform::MeshFilter>() == nullptr)
    return "the fragment template " + templateName + " has no mesh holder";
  if (fragmentTemplate->GetComponent<platform::MeshCollider>() == nullptr)
    return "the fragment template " + templateName + " has no mesh collider";
  if (fragmentTemplate->GetComponent<platform::Rigidbody>() == nullptr)
    return "the fragment template " + templateName + " has no rigid body";
  if (parent == nullptr) return "the fragment parent is missing";
  return {};
}

Fragmenter::Fragments Fragmenter::Fracture(GameObject* sourceObject, const FractureOptions& options,
                                           GameObject* fragmentTemplate, GameObject* parent,
                                           bool saveToDisk, const std::string& saveFolderPath,
                                           const platform::Vector3& impactPoint,
                                           FragmentFileFormat saveFormat) {
  Fragments fragments;
  if (!CheckSetup(sourceObject, fragmentTemplate, parent)) return fragments;
  FragmentData data;
  if (!ReadSource(*sourceObject, data)) return fragments;
  const std::vector<FragmentData> pieces = FracturePieces(data, options, impactPoint);
  // A null folder is how CreatePiece learns that nothing is to be saved.
  std::unique_ptr<FragmentFolder> folder =
      saveToDisk ? std::make_unique<FragmentFolder>(saveFolderPath, saveFormat) : nullptr;
  CreateAll(pieces, sourceObject, fragmentTemplate, parent, options.detectFloatingFragments,
            options.massByVolume, folder.get(), fragments);
  SaveIfAsked(folder.get());
  return fragments;
}

platform::Sequence Fragmenter::FractureAsync(GameObject* sourceObject, FractureOptions options,
                                             GameObject* fragmentTemplate, GameObject* parent,
                                             std::function<void()> onCompletion,
                                             platform::Vector3 impactPoint) {
  // This is a plain function that picks a coroutine, not a coroutine itself. The raw pointers
  // become Ref parameters held by value in the chosen coroutine, so they can be tested again after
  // a wait. The impact point is passed on only to the pattern path, as the plane cuts do not use
  // it.
  if (options.pattern != CutPattern::Planes) {
    return RunPatternAsync(sourceObject, std::move(options), fragmentTemplate, parent,
                           std::move(onCompletion), impactPoint);
  }
  return RunFractureAsync(sourceObject, std::move(options), fragmentTemplate, parent,
                          std::move(onCompletion));
}

// The other patterns are not a queue of single cuts: they cut on a worker thread, from draws made
// here in the order the synchronous fracture makes them, while the frames go on. The pieces come
// kPatternCutFrames frames later, waiting for the worker then if it is not done: a frame count,
// never the worker's speed, decides when, so the same input shows them in the same frame.
platform::Sequence Fragmenter::RunPatternAsync(platform::Ref<GameObject> source, FractureOptions options,
                                               platform::Ref<GameObject> fragmentTemplate,
                                               platform::Ref<GameObject> parent,
                                               std::function<void()> onCompletion,
                                               platform::Vector3 impactPoint) {
  if (!CheckSetup(source.Get(), fragmentTemplate.Get(), parent.Get())) co_return;
  FragmentData data;
  if (!ReadSource(*source, data)) co_return;
  PatternDraws draws = DrawPattern(data, options);
  // The worker owns the mesh data and draws by move and has its own copies of the options and
  // impact point, so it shares no variables with the coroutine. The options are copied rather than
  // moved because CreateAll still needs them below. A future from std::async also waits in its
  // destructor, so dropping the sequence early blocks until the cut ends.
  std::future<std::vector<FragmentData>> cutting = std::async(
      std::launch::async, [data = std::move(data), draws = std::move(draws), options, impactPoint] {
        return CutByPattern(data, options, draws, impactPoint);
      });
  for (int frame = 0; frame < kPatternCutFrames; ++frame) co_await platform::NextFrame();
  std::vector<FragmentData> pieces;
  try {
    // Blocks if the worker is still cutting, and rethrows here whatever it threw, which is why the
    // try block surrounds this call and not the launch.
    pieces = cutting.get();
  } catch (const std::exception& error) {
    platform::Log::Error(std::string("Fragmenter: the fracture failed: ") + error.what(), source.Get());
    co_return;
  }
  // The source, template or parent may have been destroyed or lost a component during the waits,
  // and CreateAll dereferences them without tests.
  if (!CheckSetup(source.Get(), fragmentTemplate.Get(), parent.Get())) co_return;
  Fragments fragments;
  CreateAll(pieces, source.Get(), fragmentTemplate.Get(), parent.Get(), options.detectFloatingFragments,
            options.massByVolume, nullptr, fragments);
  // Calling an empty std::function would throw, so the callback is optional. The early returns
  // above skip it: it runs only once CreateAll has finished.
  if (onCompletion) onCompletion();
}

platform::Sequence Fragmenter::RunFractureAsync(platform::Ref<GameObject> source,
                                                FractureOptions options,
                                                platform::Ref<GameObject> fragmentTemplate,
                                                platform::Ref<GameObject> parent,
                                                std::function<void()> onCompletion) {
  if (!CheckSetup(source.Get(), fragmentTemplate.Get(), parent.Get())) co_return;
  FragmentData data;
  if (!ReadSource(*source, data)) co_return;
  // The same FIFO as the synchronous fracture, one cut per frame.
  const std::size_t target = static_cast<std::size_t>(std::max(options.fragmentCount, 1));
  std::vector<FragmentData> queue;
  queue.push_back(std::move(data));
  std::size_t head = 0;
  // The pieces still waiting number queue.size() - head. A cut takes one and appends two, so the
  // number grows by one: for a target of 4 it goes 1, 2, 3, 4 in three cuts, ending with size 7
  // and head 3. A fragmentCount of 1 or less makes no cut and passes the whole mesh on.
  while (queue.size() - head < target) {
    // Moving the piece out leaves an empty entry behind, so the indices stay valid while the
    // geometry already cut is not kept in the queue.
    FragmentData piece = std::exchange(queue[head], FragmentData());
    ++head;
    // The bounds must be fresh before the slice below, which puts its plane through their centre.
    piece.CalculateBounds();
    const platform::Vector3 normal = RandomCutNormal(options);
    SliceResult halves = SliceMesh(piece, normal, piece.Bounds.center, options.textureScale,
                                   options.textureOffset);
    // The wait lies between the cut and its append, so the last halves join the queue one frame
    // after they were cut, and the objects are made in that same frame.
    co_await platform::NextFrame();
    queue.push_back(std::move(halves.top));
    queue.push_back(std::move(halves.bottom));
  }
  if (!CheckSetup(source.Get(), fragmentTemplate.Get(), parent.Get())) co_return;
  // Drops the emptied entries at the front; after three cuts, entries 0 to 2 go and four pieces
  // remain.
  queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(head));
  Fragments fragments;
  CreateAll(queue, source.Get(), fragmentTemplate.Get(), parent.Get(),
            options.detectFloatingFragments, options.massByVolume, nullptr, fragments);
  if (onCompletion) onCompletion();
}

Fragmenter::Fragments Fragmenter::Slice(GameObject* sourceObject, const platform::Vector3& sliceNormal,
                                        const platform::Vector3& sliceOrigin, const SliceOptions& options,
                                        GameObject* fragmentTemplate, GameObject* parent) {
  Fragments fragments;
  if (!CheckSetup(sourceObject, fragmentTemplate, parent)) return fragments;
  FragmentData data;
  if (!ReadSource(*sourceObject, data)) return fragments;
  SliceResult halves =
      SliceMesh(data, sliceNormal, sliceOrigin, options.textureScale, options.textureOffset);
  // Both halves share this counter and one mass rule, so the top half takes the first numbers and
  // the bottom half continues from there. A half without triangles makes no object and uses no
  // number.
  int counter = 0;
  const FragmentMass mass = MassRule(*sourceObject, options.massByVolume);
  CreatePiece(halves.top, sourceObject, fragmentTemplate, parent, options.detectFloatingFragments, mass,
              nullptr, counter, fragments);
  CreatePiece(halves.bottom, sourceObject, fragmentTemplate, parent, options.detectFloatingFragments,
              mass, nullptr, counter, fragments);
  return fragments;
}

Fragmenter::Fragments Fragmenter::CreateFragment(const FragmentData& fragmentMeshData,
                                                 GameObject* sourceObject, GameObject* fragmentTemplate,
                                                 GameObject* parent, bool saveToDisk,
                                                 const std::string& saveFolderPath,
                                                 bool detectFloatingFragments, int& i,
                                                 FragmentFileFormat saveFormat) {
  Fragments fragments;
  if (!CheckSetup(sourceObject, fragmentTemplate, parent)) return fragments;
  std::unique_ptr<FragmentFolder> folder =
      saveToDisk ? std::make_unique<FragmentFolder>(saveFolderPath, saveFormat) : nullptr;
  // The counter belongs to the caller: passing the same variable to successive calls keeps the
  // names consecutive. The mass here goes by bounding box, whatever the source's enclosed volume.
  CreatePiece(fragmentMeshData, sourceObject, fragmentTemplate, parent, detectFloatingFragments,
              MassRule(*sourceObject, false), folder.get(), i, fragments);
  // A piece without triangles adds no mesh, and then no folder is written at all.
  if (folder != nullptr && folder->Count() > 0) folder->Commit();
  return fragments;
}

void Fragmenter::CreateAll(const std::vector<FragmentData>& pieces, GameObject* sourceObject,
                           GameObject* fragmentTemplate, GameObject* parent,
                           bool detectFloatingFragments, bool massByVolume, FragmentFolder* folder,
                           Fragments& out) {
  // One counter runs over the whole operation. If the first piece splits into two islands they
  // become Fragment0 and Fragment1, and the next piece starts at Fragment2.
  int counter = 0;
  const FragmentMass mass = MassRule(*sourceObject, massByVolume);
  for (const FragmentData& piece : pieces) {
    CreatePiece(piece, sourceObject, fragmentTemplate, parent, detectFloatingFragments, mass, folder,
                counter, out);
  }
}

void Fragmenter::CreatePiece(const FragmentData& piece, GameObject* sourceObject,
                             GameObject* fragmentTemplate, GameObject* parent,
                             bool detectFloatingFragments, const FragmentMass& mass,
                             FragmentFolder* folder, int& counter, Fragments& out) {
  if (piece.triangleCount() == 0) return;
  platform::Mesh whole = piece.ToMesh();
  std::vector<platform::Mesh> meshes;
  if (detectFloatingFragments) {
    meshes = MeshUtils::FindDisconnectedMeshes(whole);
  } else {
    // Copied, not moved, because the mass step in the loop still needs the bounds of the whole
    // piece.
    meshes.push_back(whole);
  }
  const platform::Vector3 sourceScale = sourceObject->transform()->localScale();
  for (platform::Mesh& island : meshes) {
    GameObject* fragment = platform::Instantiate(*fragmentTemplate, parent->transform());
    fragment->SetName("Fragment" + std::to_string(counter));
    platform::Transform& t = *fragment->transform();
    // Overwrites the pose and, on the next line, the scale that the copy brought from the
    // template.
    t.SetLocalPositionAndRotation(platform::Vector3(0.0f), platform::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    t.SetLocalScale(sourceScale);
    // The mesh holder, the collider and the save folder are all given this one mesh, and the
    // folder's reference keeps it alive until the save.
    auto mesh = std::make_shared<platform::Mesh>(std::move(island));
    mesh->name = platform::Guid::NewText();
    fragment->GetComponent<platform::MeshFilter>()->sharedMesh = mesh;
    auto* collider = fragment->GetComponent<platform::MeshCollider>();
    // Read through the base type, so it may come from a collider other than the mesh collider set
    // up here. The mesh is assigned last, when the collider is already convex and has its
    // material.
    const platform::PhysicMaterial material = fragment->GetComponent<platform::Collider>()->sharedMaterial();
    collider->SetConvex(true);
    collider->SetSharedMaterial(material);
    collider->SetSharedMesh(mesh);
    auto* body = fragment->GetComponent<platform::Rigidbody>();
    // With box shares each island gets the mass of the whole piece: a piece worth 3 that splits
    // into two islands gives two bodies of 3. With shares by volume each island is weighed by its
    // own volume.
    body->SetMass(mass.Of(whole, *mesh));
    // Optional on the template. The velocities must be copied before the component is destroyed,
    // and the pointer is not used after that.
    if (auto* motion = fragment->GetComponent<InitialMotion>()) {
      body->SetVelocity(motion->velocity);
      body->SetAngularVelocity(motion->angularVelocity);
      platform::Destroy(motion);
    }
    if (folder != nullptr) folder->Add(mesh, fragment->name());
    out.push_back(fragment);
    ++counter;
  }
}

}  // namespace fracture
