#pragma once
// Scenes by build index (0 the boot scene, 1 the game scene). A scene is a builder function,
// registered by content code, that creates the scene's objects. One scene is active at a time;
// objects created outside a builder join the active scene too. Before any load the active scene
// is an unnamed one with build index -1 (what scene tests build in).
//
// LoadScene takes effect at the end of the frame (step 7, after deferred destruction): every
// object not marked persistent (DontDestroyOnLoad) is destroyed with OnDisable and OnDestroy,
// services get OnSceneUnloaded, the new scene becomes active and its builder runs (the objects
// it creates get Awake and OnEnable at once, Start at the next frame), then services get
// OnSceneLoaded. Several requests in one frame: the last one wins. Loading the active scene
// again rebuilds it from scratch.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class GameObject;

struct Scene {
  int handle = 0;       ///< different for every load, so a reload is a new scene
  int buildIndex = -1;  ///< -1 for the unnamed start scene
  std::string name;

  bool IsValid() const { return handle != 0; }
};

class SceneManager {
 public:
  using Builder = std::function<void()>;

  /// Registers (or replaces) the scene of `buildIndex`.
  static void RegisterScene(int buildIndex, std::string name, Builder builder);
  /// Requests a load at the frame's end. An index that is not registered is reported with
  /// Log::Error and ignored (returns false).
  static bool LoadScene(int buildIndex);
  static bool LoadScene(std::string_view name);
  /// Loads now, as the frame's end would (for app start, tools and tests; not from inside a
  /// frame's callbacks).
  static bool LoadSceneImmediate(int buildIndex);

  static const Scene& GetActiveScene();
  /// The root objects of the active scene, active and inactive, in creation order; with
  /// `includePersistent` the roots kept across loads (DontDestroyOnLoad) follow. Never templates.
  /// Objects whose destruction was requested are listed until the frame's end removes them.
  static std::vector<GameObject*> GetRootGameObjects(bool includePersistent = false);
  static bool IsLoadPending();
  static int sceneCountInBuildSettings();
  static bool IsRegistered(int buildIndex);
};

}  // namespace platform
