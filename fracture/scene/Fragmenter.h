#pragma once
// The fragmenter: turns one scene object that carries a mesh into fragment objects.
//
//  - Fracture cuts the source's mesh breadth first with random planes through the centre of each
//    piece until options.fragmentCount pieces exist (the geometry core's FractureMesh), then
//    makes one object per piece with CreateFragment.
//  - FractureAsync does the same as a timed sequence, one cut per frame; the objects are all made
//    in the frame of the last cut's append, then onCompletion runs.
//  - Slice makes one cut along a plane given in the source mesh's object space.
//
// CreateFragment instantiates the template as a child of `parent` for each piece (or for each of
// its islands with detectFloatingFragments), named "Fragment{counter}", at local position 0,
// identity rotation and the source's local scale, so the vertices, which are in the source's
// object space, appear where they were when the parent carries the source's world pose. The mesh
// gets a new GUID as its name and goes to the mesh holder and to the (convex) mesh collider,
// which keeps the physics material of the template's first collider; the body gets the piece's
// share of the source's mass (FragmentMass: by bounding-box volume, the whole piece's box even
// for its islands).
//
// The source needs a mesh holder with a mesh, a rigid body and a local scale; the template a
// mesh holder, a mesh collider and a rigid body; anything else on the template (renderer,
// materials, tag, components) is copied into each fragment. A missing one (or a source mesh that
// is not a triangle mesh) is a setup error: it is logged naming the object and part, and no
// object is made (SetupError lets a caller check first). With saveToDisk the fragment
// meshes are also written into saveFolderPath, as OBJ files or in the format asked for (see
// FragmentFolder), all or none; a failed write is logged with the path and changes nothing else.

#include <functional>
#include <string>
#include <vector>

#include "fracture/FractureOptions.h"
#include "fracture/FragmentFileFormat.h"
#include "fracture/FragmentData.h"
#include "fracture/SliceOptions.h"
#include "platform/core/GameObject.h"
#include "platform/core/Sequence.h"

namespace fracture {

class FragmentFolder;
class FragmentMass;

class Fragmenter {
 public:
  /// The fragment objects made, in order.
  using Fragments = std::vector<platform::GameObject*>;

  /// Why these objects cannot be fractured, or empty when they can. `fragmentTemplate` and
  /// `parent` may be left null to check the source alone.
  static std::string SetupError(const platform::GameObject* sourceObject,
                                const platform::GameObject* fragmentTemplate = nullptr,
                                const platform::GameObject* parent = nullptr,
                                bool checkTemplate = false);

  /// `impactPoint` (the source mesh's object space) is where the Impact pattern centres its cuts.
  static Fragments Fracture(platform::GameObject* sourceObject, const FractureOptions& options,
                            platform::GameObject* fragmentTemplate, platform::GameObject* parent,
                            bool saveToDisk = false, const std::string& saveFolderPath = "",
                            const platform::Vector3& impactPoint = platform::Vector3(0.0f),
                            FragmentFileFormat saveFormat = FragmentFileFormat::Obj);

  /// A timed sequence for the caller to start on one of its components. The objects are held by
  /// reference: if the source, template or parent is gone by the last step, no fragment is made
  /// and onCompletion is not called.
  static platform::Sequence FractureAsync(platform::GameObject* sourceObject, FractureOptions options,
                                          platform::GameObject* fragmentTemplate,
                                          platform::GameObject* parent,
                                          std::function<void()> onCompletion,
                                          platform::Vector3 impactPoint = platform::Vector3(0.0f));

  /// sliceNormal and sliceOrigin are in the source mesh's object space.
  static Fragments Slice(platform::GameObject* sourceObject, const platform::Vector3& sliceNormal,
                         const platform::Vector3& sliceOrigin, const SliceOptions& options,
                         platform::GameObject* fragmentTemplate, platform::GameObject* parent);

  /// The objects of one piece; none for a piece without triangles (the counter stays). Saved
  /// pieces are written in `saveFormat`.
  static Fragments CreateFragment(const FragmentData& fragmentMeshData,
                                  platform::GameObject* sourceObject,
                                  platform::GameObject* fragmentTemplate,
                                  platform::GameObject* parent, bool saveToDisk,
                                  const std::string& saveFolderPath, bool detectFloatingFragments,
                                  int& i, FragmentFileFormat saveFormat = FragmentFileFormat::Obj);

  /// Frames between an asynchronous pattern fracture's start and its pieces (the worker's time).
  static constexpr int kPatternCutFrames = 2;

 private:
  static platform::Sequence RunFractureAsync(platform::Ref<platform::GameObject> source,
                                             FractureOptions options,
                                             platform::Ref<platform::GameObject> fragmentTemplate,
                                             platform::Ref<platform::GameObject> parent,
                                             std::function<void()> onCompletion);
  static platform::Sequence RunPatternAsync(platform::Ref<platform::GameObject> source,
                                            FractureOptions options,
                                            platform::Ref<platform::GameObject> fragmentTemplate,
                                            platform::Ref<platform::GameObject> parent,
                                            std::function<void()> onCompletion,
                                            platform::Vector3 impactPoint);
  static void CreateAll(const std::vector<FragmentData>& pieces, platform::GameObject* sourceObject,
                        platform::GameObject* fragmentTemplate, platform::GameObject* parent,
                        bool detectFloatingFragments, bool massByVolume, FragmentFolder* folder,
                        Fragments& out);
  static void CreatePiece(const FragmentData& piece, platform::GameObject* sourceObject,
                          platform::GameObject* fragmentTemplate, platform::GameObject* parent,
                          bool detectFloatingFragments, const FragmentMass& mass,
                          FragmentFolder* folder, int& counter, Fragments& out);
};

}  // namespace fracture
