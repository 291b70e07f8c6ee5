#pragma once
// The navigation service: the active scene's nav mesh and the Detour crowd of its agents.
//
// The mesh is baked by BuildFromScene from the static colliders of the scene (the level content
// calls it once the layout is spawned). Agents enabled before the bake join the crowd when it
// is done; a scene load drops the mesh and the crowd.
//
// Each frame, in EarlyUpdate (step 3, before Start and Update, so that Update reads this frame's
// positions): agents whose object code moved are put there, speed and size changes go to the
// crowd, the crowd advances by the frame's scaled delta (nothing moves while the time scale is
// 0), agents within their stopping distance stop, and every agent's position (and, with
// updateRotation, its facing) is written to its object.
//
// The service adds itself to the engine the first time an agent is enabled or a mesh is built.

#include <string>
#include <vector>

#include "platform/core/EngineService.h"
#include "platform/nav/NavMesh.h"

class dtCrowd;

namespace platform {

class NavMeshAgent;

class NavigationService final : public EngineService {
 public:
  static constexpr int kMaxAgents = 256;

  NavigationService();
  ~NavigationService() override;

  static NavigationService& Get();
  static NavigationService* Current() { return current_; }

  /// Bakes the nav mesh from the active scene's static colliders and puts every enabled agent
  /// on it. False with the reason in `error` (the scene then has no mesh, agents stay put).
  bool BuildFromScene(const NavMeshBuildSettings& settings, std::string& error);
  /// The same with the scene's own settings (`bakeSettings`).
  bool BuildFromScene(std::string& error) { return BuildFromScene(bakeSettings, error); }
  /// How the scene's nav mesh is baked; the scene builder sets it (a scene load resets it).
  NavMeshBuildSettings bakeSettings;
  /// Bakes from given triangles (tests, tools).
  bool Build(std::span<const Vector3> vertices, std::span<const int> indices,
             const NavMeshBuildSettings& settings, std::string& error, std::span<const NavVolume> volumes = {});
  void Clear();
  const NavMesh& navMesh() const { return mesh_; }
  int agentsInCrowd() const;

  /// Whether the nav mesh outlines are part of the debug view (DebugDraw.h).
  static inline bool showInDebugView = true;
  static void ResetStatics() { showInDebugView = true; }

  void EarlyUpdate() override;
  void OnSceneUnloaded(const Scene& scene) override;

 private:
  friend class NavMeshAgent;
  void Register(NavMeshAgent& agent);
  void Unregister(NavMeshAgent& agent);
  bool AddToCrowd(NavMeshAgent& agent);
  void RemoveFromCrowd(NavMeshAgent& agent);
  bool RequestTarget(NavMeshAgent& agent, const Vector3& target);
  void ApplyParameters(NavMeshAgent& agent);
  void ResetCrowd();
  dtCrowd* crowd() const { return crowd_; }

  static inline NavigationService* current_ = nullptr;
  NavMesh mesh_;
  dtCrowd* crowd_ = nullptr;
  std::vector<NavMeshAgent*> agents_;  ///< every enabled agent, in or out of the crowd
};

}  // namespace platform

#include "platform/core/StaticsRegistry.h"

namespace platform {
inline const bool kNavigationStatics = RegisterStatics("NavigationService", &NavigationService::ResetStatics);
}  // namespace platform
