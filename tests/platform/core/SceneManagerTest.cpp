// Scenes by build index, persistent objects, lookups and the statics registry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/StaticsRegistry.h"
#include "platform/core/Time.h"
#include "platform/core/testing/SceneTest.h"

namespace platform {
namespace {

// One log shared by all markers, so a test can compare the order of events between different
// objects. SetUp empties it.
std::vector<std::string> gEvents;

// Logs its object's name when it wakes and when it is destroyed. A survivor of a scene load
// therefore shows up by leaving no entry at all.
class Marker : public Component {
 public:
  static inline int Builds = 0;  // a static field, reset through the registry
  static void ResetStatics() { Builds = 0; }
  void Awake() override { gEvents.push_back("Awake " + name()); }
  void OnDestroy() override { gEvents.push_back("OnDestroy " + name()); }
};
// The variable exists for its initializer, which registers the reset function during static
// initialization, before a test asks for it.
inline const bool kMarkerStatics = RegisterStatics("Marker", &Marker::ResetStatics);

class SceneLoads : public testing::SceneTest {
 protected:
  // Registering a scene stores a function that builds it; the objects appear when the scene is
  // loaded. "Game" counts its builds in Marker::Builds, so a test can tell a rebuild from a scene
  // that was merely kept.
  void SetUp() override {
    SceneTest::SetUp();
    gEvents.clear();
    SceneManager::RegisterScene(0, "Boot", [] {
      GameObject::Create("boot")->AddComponent<Marker>();
    });
    SceneManager::RegisterScene(1, "Game", [] {
      ++Marker::Builds;
      GameObject* level = GameObject::Create("level");
      level->SetTag("Enemy");
      level->AddComponent<Marker>();
    });
  }
};

TEST_F(SceneLoads, LoadHappensAtTheFrameEndAndRebuildsAllButPersistentObjects) {
  ASSERT_TRUE(SceneManager::LoadSceneImmediate(0));
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Boot");
  GameObject* keeper = Make("keeper");
  keeper->AddComponent<Marker>();
  DontDestroyOnLoad(keeper);
  // Made after the parent was marked persistent and never marked itself: it survives the load
  // through its parent.
  GameObject* keeperChild = Make("keeperChild", keeper);
  Ref<GameObject> boot = GameObject::Find("boot");
  ASSERT_TRUE(boot);

  // Drops the wake-up entries of boot and keeper, so the log below holds just what the load
  // causes.
  gEvents.clear();
  SceneManager::LoadScene(1);
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);  // not yet
  EXPECT_TRUE(SceneManager::IsLoadPending());
  Step();
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
  EXPECT_FALSE(boot);
  // The old scene is torn down before the new one is built. The keeper is missing from the log
  // because it is neither destroyed nor woken a second time.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"OnDestroy boot", "Awake level"}));
  EXPECT_EQ(GameObject::Find("keeper"), keeper);
  EXPECT_EQ(GameObject::Find("keeperChild"), keeperChild);
  EXPECT_EQ(keeper->residence(), Residence::Persistent);

  // Loading the same scene again rebuilds it from scratch as a new scene.
  const int handle = SceneManager::GetActiveScene().handle;
  Ref<GameObject> level = GameObject::Find("level");
  SceneManager::LoadScene("Game");
  Step();
  EXPECT_FALSE(level);
  EXPECT_NE(GameObject::Find("level"), nullptr);
  // The handle tells two loads of one scene apart; the build index is 1 both times and cannot.
  EXPECT_NE(SceneManager::GetActiveScene().handle, handle);
  EXPECT_EQ(Marker::Builds, 2);
  // One, not two: the tagged object of the earlier build no longer counts.
  EXPECT_EQ(GameObject::CountGameObjectsWithTag("Enemy"), 1);
}

TEST_F(SceneLoads, ObjectsMadeInOnDestroyDuringAnUnloadGoWithTheUnloadedScene) {
  // Leaves debris behind when it goes, and a keepsake that is marked to survive loads.
  class Litterer : public Component {
   public:
    // Runs while the scene is being unloaded, so these objects are born in a scene that is already
    // going. Each kind must go with it: a root with a component, a child under a new root, and a
    // template. The keepsake escapes because it is marked persistent before the unload ends.
    void OnDestroy() override {
      GameObject::Create("debris")->AddComponent<Marker>();
      GameObject::Create("debris child", GameObject::Create("debris root")->transform());
      GameObject::CreateTemplate("debris template");
      GameObject* keepsake = GameObject::Create("keepsake");
      keepsake->AddComponent<Marker>();
      DontDestroyOnLoad(keepsake);
    }
  };
  for (const bool duringFrame : {false, true}) {
    // Called by hand, with TearDown at the end of the loop, so each round begins with a fresh
    // engine. The exact object count below depends on that, as nothing from the first round may
    // linger.
    SetUp();
    SceneManager::RegisterScene(2, "Litter", [] { GameObject::Create("litterer")->AddComponent<Litterer>(); });
    SceneManager::LoadSceneImmediate(2);
    gEvents.clear();
    if (duringFrame) {
      SceneManager::LoadScene(1);
      Step();
    } else {
      SceneManager::LoadSceneImmediate(1);
    }
    EXPECT_EQ(GameObject::Find("debris"), nullptr) << "load during a frame: " << duringFrame;
    EXPECT_EQ(GameObject::Find("debris child"), nullptr);
    EXPECT_NE(GameObject::Find("keepsake"), nullptr);
    EXPECT_NE(GameObject::Find("level"), nullptr);
    std::vector<std::string> roots;
    for (GameObject* root : SceneManager::GetRootGameObjects(true)) roots.push_back(root->name());
    // Persistent roots are listed after those of the scene, so level comes first although the
    // keepsake was created earlier. The missing "debris root" shows that the parent went along
    // with its child.
    EXPECT_EQ(roots, (std::vector<std::string>{"level", "keepsake"}));
    // The debris woke up and was destroyed with its scene, before the next one was built.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"Awake debris", "Awake keepsake", "OnDestroy debris", "Awake level"}));
    // One object each for level, keepsake and their components: the template went too.
    EXPECT_EQ(ObjectTable::LiveCount(), 4);
    TearDown();
  }
}

TEST_F(SceneLoads, UnknownScenesAreReportedAndIgnored) {
  LogCapture capture;
  Log::SetEcho(false);
  EXPECT_FALSE(SceneManager::LoadScene(7));
  EXPECT_FALSE(SceneManager::LoadScene("Nowhere"));
  EXPECT_FALSE(SceneManager::LoadSceneImmediate(-3));
  Log::SetEcho(true);
  // One entry for each refused call, whether the scene was asked for by index or by name, deferred
  // or at once.
  EXPECT_EQ(capture.Entries().size(), 3u);
  EXPECT_FALSE(SceneManager::IsLoadPending());
  // The index is -1 while no scene has been loaded, and the refused loads leave it so.
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, -1);
}

TEST_F(SceneLoads, PersistingAChildMovesItToTheRoot) {
  GameObject* canvas = Make("canvas");
  GameObject* timer = Make("timer", canvas);
  timer->transform()->SetLocalPosition({1.0f, 2.0f, 3.0f});
  canvas->transform()->SetLocalPosition({10.0f, 0.0f, 0.0f});
  LogCapture capture;
  Log::SetEcho(false);
  // Only roots are kept on their own, so the timer must leave the canvas, which the next load
  // destroys.
  DontDestroyOnLoad(timer);
  Log::SetEcho(true);
  EXPECT_EQ(timer->transform()->parent(), nullptr);
  // The world position is kept across the move: 10 from the canvas plus 1 of its own is 11.
  // Keeping the local position instead would make the timer jump to 1.
  EXPECT_FLOAT_EQ(timer->transform()->position().x, 11.0f);
  EXPECT_EQ(capture.Count(LogLevel::Warning, "DontDestroyOnLoad moved a child object to the root to keep it"), 1);
  SceneManager::LoadSceneImmediate(1);
  EXPECT_EQ(GameObject::Find("timer"), timer);
  EXPECT_EQ(GameObject::Find("canvas"), nullptr);
}

TEST_F(SceneLoads, LookupsSkipInactiveObjectsAndTemplates) {
  GameObject* a = Make("soldier");
  a->SetTag("Enemy");
  GameObject* b = Make("soldier");
  b->SetTag("Enemy");
  GameObject* holder = Make("holder");
  GameObject* hidden = Make("hidden", holder);
  hidden->SetTag("Enemy");
  // Shares both name and tag with the soldiers, so a lookup that let templates in would return or
  // count one too many.
  GameObject::CreateTemplate("soldier")->SetTag("Enemy");
  holder->SetActive(false);

  EXPECT_EQ(GameObject::Find("soldier"), a);  // the first in creation order
  // The hidden object is active itself; the inactive holder above it is enough to keep it out of
  // the lookups.
  EXPECT_EQ(GameObject::Find("hidden"), nullptr);
  EXPECT_EQ(GameObject::FindWithTag("Enemy"), a);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("Enemy"), (std::vector<GameObject*>{a, b}));
  EXPECT_EQ(GameObject::CountGameObjectsWithTag("Enemy"), 2);
  a->SetTag("Dead");
  // Changing a tag takes effect at once: a leaves the "Enemy" count, which drops from 2 to 1, and
  // b remains.
  EXPECT_EQ(GameObject::CountGameObjectsWithTag("Enemy"), 1);
  holder->SetActive(true);
  // Activating the holder brings its child back into the lookups without touching the child: b and
  // hidden make 2.
  EXPECT_EQ(GameObject::CountGameObjectsWithTag("Enemy"), 2);
  EXPECT_EQ(GameObject::Find("hidden"), hidden);
}

TEST_F(SceneLoads, RootListingHasActiveAndInactiveRootsInCreationOrderButNoTemplates) {
  GameObject* first = Make("first");
  GameObject* hidden = Make("hidden");
  hidden->SetActive(false);
  Make("child", first);
  GameObject* kept = Make("kept");
  DontDestroyOnLoad(kept);
  GameObject::CreateTemplate("template");
  GameObject* last = Make("last");
  GameObject* moved = Make("moved", last);
  // Created as a child but detached before the listing, so it counts as a root. What matters is
  // the present parent, not the one given at creation.
  moved->transform()->SetParent(nullptr);

  using List = std::vector<GameObject*>;
  EXPECT_EQ(SceneManager::GetRootGameObjects(), (List{first, hidden, last, moved}));
  // The persistent root is added on request and goes at the end, even though it was created before
  // last and moved.
  EXPECT_EQ(SceneManager::GetRootGameObjects(true), (List{first, hidden, last, moved, kept}));
  DestroyImmediate(hidden);
  SceneManager::LoadSceneImmediate(1);
  const List afterLoad = SceneManager::GetRootGameObjects(true);
  // The scene's roots went with the load and the hidden one was destroyed just before, leaving the
  // new level and the kept object.
  ASSERT_EQ(afterLoad.size(), 2u);
  EXPECT_EQ(afterLoad[0]->name(), "level");
  EXPECT_EQ(afterLoad[1], kept);
}

TEST_F(SceneLoads, ResetAllStaticsRestoresProgramStartValues) {
  Marker::Builds = 5;
  Time::timeScale = 0.0f;
  Random::InitState(99);
  const float afterSeed99 = Random::Value();
  ResetAllStatics();
  EXPECT_EQ(Marker::Builds, 0);
  EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
  const float fresh = Random::Value();
  Random::ResetStatics();
  // The first draw after ResetAllStatics equals the first draw after the generator's own reset,
  // which shows that the registry reaches Random too.
  EXPECT_FLOAT_EQ(Random::Value(), fresh);
  EXPECT_NE(fresh, afterSeed99);
  EXPECT_TRUE(IsStaticsRegistered("Marker"));
  const int count = RegisteredStaticsCount();
  // A second registration under the same name adds no entry, so the count stays the same.
  RegisterStatics("Marker", &Marker::ResetStatics);  // once only
  EXPECT_EQ(RegisteredStaticsCount(), count);
}

}  // namespace
}  // namespace platform

namespace platform {
namespace {

TEST_F(SceneLoads, LogEntriesCanNameTheirObject) {
  LogCapture capture;
  Log::SetEcho(false);
  // The entry carries the object's name as its context, so the message text need not repeat it.
  Log::Warning("fade failed", Make("Soldier"));
  // The cast gives the null pointer the type of an object. A null context is accepted and reads
  // "(none)" in the entry.
  Log::Error("no renderer", static_cast<const GameObject*>(nullptr));
  Log::SetEcho(true);
  ASSERT_EQ(capture.Entries().size(), 2u);
  EXPECT_EQ(capture.Entries()[0].context, "Soldier");
  EXPECT_EQ(capture.Entries()[1].context, "(none)");
}

}  // namespace
}  // namespace platform
