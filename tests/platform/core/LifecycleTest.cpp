// The frame contract and the lifecycle rules of components.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/testing/SceneTest.h"

namespace platform {
namespace {

std::vector<std::string> gCalls;

// Records every callback as "<label>.<callback>".
class Recorder : public Component {
 public:
  std::string label = "r";
  int value = 0;
  int valueAtStart = -1;
  int updates = 0;

  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override {
    valueAtStart = value;
    Log("Start");
  }
  void Update() override {
    ++updates;
    Log("Update");
  }
  void FixedUpdate() override { Log("FixedUpdate"); }
  void LateUpdate() override { Log("LateUpdate"); }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }

  void Visit(Visitor& v) override {
    v.Field("label", label);
    v.Field("value", value);
  }

 protected:
  void Log(const char* what) { gCalls.push_back(label + "." + what); }
};

// Logs the service hooks of the frame.
class RecordingService : public EngineService {
 public:
  void PollInput() override { gCalls.push_back("svc.PollInput"); }
  void FixedStep(float dt) override {
    EXPECT_FLOAT_EQ(dt, 0.02f);
    gCalls.push_back("svc.FixedStep");
  }
  void AfterFixedStep() override { gCalls.push_back("svc.AfterFixedStep"); }
  void EarlyUpdate() override { gCalls.push_back("svc.EarlyUpdate"); }
  void LateUpdate() override { gCalls.push_back("svc.LateUpdate"); }
  void Render() override { gCalls.push_back("svc.Render"); }
  void EndOfFrame() override { gCalls.push_back("svc.EndOfFrame"); }
};

// A sequence that logs each frame it runs in.
class Ticker : public Recorder {
 public:
  void Start() override {
    Recorder::Start();
    StartSequence("Tick", Tick());
  }
  Sequence Tick() {
    for (;;) {
      co_await NextFrame();
      Log("Sequence");
    }
  }
};

class Lifecycle : public testing::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    gCalls.clear();
  }
  template <class T = Recorder>
  T* Add(GameObject* object, std::string label) {
    auto* r = object->AddComponent<T>();
    r->label = label;
    return r;
  }
  int Count(const std::string& call) const {
    int n = 0;
    for (const auto& c : gCalls) n += c == call ? 1 : 0;
    return n;
  }
};

TEST_F(Lifecycle, AwakeAndOnEnableRunInsideAddComponentStartAtTheNextFrame) {
  GameObject* object = Make("a");
  Recorder* r = object->AddComponent<Recorder>();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  r->value = 7;  // the caller sets fields after creation...
  Step();
  EXPECT_EQ(r->valueAtStart, 7);  // ...and Start sees them
}

TEST_F(Lifecycle, OneFrameRunsInTheDocumentedOrder) {
  Engine::AddService<RecordingService>();
  Add<Ticker>(Make("a"), "c");
  Step();  // first frame: Start, and the sequence begins waiting
  gCalls.clear();
  // 0.04 s: exactly two fixed steps of 0.02 s.
  Engine::Frame(0.04f);
  const std::vector<std::string> expected{
      "svc.PollInput",   "c.FixedUpdate", "svc.FixedStep", "svc.AfterFixedStep",
      "c.FixedUpdate",   "svc.FixedStep", "svc.AfterFixedStep", "svc.EarlyUpdate",
      "c.Update",        "c.Sequence",    "c.LateUpdate",  "svc.LateUpdate",
      "svc.Render",      "svc.EndOfFrame"};
  EXPECT_EQ(gCalls, expected);
}

// The frame passes skip what has not had OnEnable; that must follow disabling, deactivating,
// reparenting under an inactive parent and the list compaction after a destroy.
TEST_F(Lifecycle, UpdatesFollowEnablingAndActivationAcrossListCompaction) {
  GameObject* first = Make("first");
  Add(first, "gone");
  Recorder* toggled = Add(Make("toggled"), "t");
  GameObject* hidden = Make("hidden");
  Recorder* inHidden = Add(hidden, "h");
  GameObject* parked = Make("parked");
  Recorder* moved = Add(parked, "m");
  GameObject* shelf = Make("shelf");
  shelf->SetActive(false);
  Step();
  Destroy(first);  // the list is compacted at the frame's end: every later index shifts
  toggled->SetEnabled(false);
  hidden->SetActive(false);
  parked->transform()->SetParent(shelf->transform());
  Step(2);
  EXPECT_EQ(toggled->updates, 1);
  EXPECT_EQ(inHidden->updates, 1);
  EXPECT_EQ(moved->updates, 1);
  toggled->SetEnabled(true);
  hidden->SetActive(true);
  shelf->SetActive(true);
  Step(2);
  EXPECT_EQ(toggled->updates, 3);
  EXPECT_EQ(inHidden->updates, 3);
  EXPECT_EQ(moved->updates, 3);
  EXPECT_EQ(Count("gone.Update"), 1);
}

TEST_F(Lifecycle, StartRunsOnceBeforeTheFirstUpdate) {
  Recorder* r = Add(Make("a"), "r");
  Step(3);
  EXPECT_EQ(Count("r.Start"), 1);
  EXPECT_EQ(r->updates, 3);
  EXPECT_EQ(gCalls[2], "r.Start");  // Awake, OnEnable, then Start ahead of every Update
  r->SetEnabled(false);
  r->SetEnabled(true);
  Step();
  EXPECT_EQ(Count("r.Start"), 1);
  EXPECT_EQ(Count("r.OnEnable"), 2);
}

// A component that creates another during Update and sets its field right after.
class Spawner : public Component {
 public:
  Recorder* spawned = nullptr;
  int updatesOfSpawnedInSpawnFrame = -1;
  void Update() override {
    if (spawned) return;
    spawned = GameObject::Create("child")->AddComponent<Recorder>();
    spawned->label = "spawned";
    spawned->value = 42;
  }
  void LateUpdate() override {
    if (spawned && updatesOfSpawnedInSpawnFrame < 0) updatesOfSpawnedInSpawnFrame = spawned->updates;
  }
};

TEST_F(Lifecycle, ComponentCreatedDuringUpdateGetsItsFieldsBeforeStart) {
  auto* spawner = Make("spawner")->AddComponent<Spawner>();
  Step(2);  // frame 1: spawner starts; its Update creates the recorder
  ASSERT_NE(spawner->spawned, nullptr);
  EXPECT_EQ(spawner->updatesOfSpawnedInSpawnFrame, 0);  // no Update in the frame it was made
  EXPECT_EQ(spawner->spawned->valueAtStart, 42);
  EXPECT_EQ(spawner->spawned->updates, 1);
}

TEST_F(Lifecycle, InactiveObjectsAndDisabledComponentsGetNoUpdate) {
  GameObject* parent = Make("parent");
  GameObject* child = Make("child", parent);
  Recorder* onChild = Add(child, "child");
  Recorder* disabled = Add(Make("other"), "disabled");
  disabled->SetEnabled(false);
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  Step(3);
  EXPECT_EQ(onChild->updates, 0);
  EXPECT_EQ(disabled->updates, 0);
  EXPECT_EQ(Count("child.Start"), 0);
  EXPECT_EQ(Count("disabled.Start"), 0);
  parent->SetActive(true);
  Step();
  EXPECT_EQ(onChild->updates, 1);
  EXPECT_EQ(Count("child.Start"), 1);
}

TEST_F(Lifecycle, ActivationSendsOnEnableAndOnDisableThroughTheHierarchy) {
  GameObject* parent = Make("parent");
  GameObject* child = Make("child", parent);
  Add(parent, "p");
  Add(child, "c");
  gCalls.clear();
  parent->SetActive(false);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
  gCalls.clear();
  child->SetActive(false);  // already inactive in hierarchy: nothing to tell
  parent->SetActive(true);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"p.OnEnable"}));
  gCalls.clear();
  child->SetActive(true);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"c.OnEnable"}));
}

TEST_F(Lifecycle, ObjectCreatedInactiveGetsAwakeWhenFirstActivated) {
  GameObject* holder = Make("holder");
  holder->SetActive(false);
  GameObject* object = Make("object", holder);
  Add(object, "r");
  EXPECT_TRUE(gCalls.empty());
  holder->SetActive(true);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
}

TEST_F(Lifecycle, DestroyIsDeferredToTheFrameEndAndRefTestsFalseAfterIt) {
  // Destroys its target from Update; checks the target still exists until the frame ends.
  class Killer : public Component {
   public:
    Ref<GameObject> target;
    bool existedAfterDestroy = false;
    void Update() override {
      if (!target) return;
      Destroy(target.Get());
      existedAfterDestroy = static_cast<bool>(target);
    }
  };
  GameObject* victim = Make("victim");
  GameObject* victimChild = Make("victimChild", victim);
  Add(victim, "v");
  Add(victimChild, "vc");
  Ref<GameObject> victimRef = victim;
  Ref<GameObject> childRef = victimChild;
  Ref<Recorder> recorderRef = victim->GetComponent<Recorder>();
  auto* killer = Make("killer")->AddComponent<Killer>();
  killer->target = victim;
  gCalls.clear();
  Step();
  EXPECT_TRUE(killer->existedAfterDestroy);
  EXPECT_FALSE(victimRef);
  EXPECT_FALSE(childRef);  // destroying a parent destroys its children
  EXPECT_FALSE(recorderRef);
  EXPECT_EQ(Count("v.Update"), 1);  // it still ran in the frame it was destroyed
  // OnDisable for the whole hierarchy, then OnDestroy, parents before children.
  const std::vector<std::string> tail(gCalls.end() - 4, gCalls.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"v.OnDisable", "vc.OnDisable", "v.OnDestroy",
                                            "vc.OnDestroy"}));
  EXPECT_EQ(GameObject::Find("victimChild"), nullptr);
}

TEST_F(Lifecycle, DestroyingAComponentLeavesItsObject) {
  GameObject* object = Make("a");
  Recorder* r = Add(object, "r");
  Ref<Recorder> ref = r;
  Destroy(r);
  Destroy(r);  // asking twice is harmless
  EXPECT_TRUE(ref);
  Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(object->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(Count("r.OnDestroy"), 1);
  EXPECT_NE(GameObject::Find("a"), nullptr);
}

TEST_F(Lifecycle, OnDestroyOnlyForComponentsThatWereAwake) {
  GameObject* sleeping = Make("sleeping");
  sleeping->SetActive(false);
  Add(sleeping, "s");
  DestroyImmediate(sleeping);
  EXPECT_TRUE(gCalls.empty());
}

TEST_F(Lifecycle, DestroyRequestedInOnDestroyHappensInTheSamePass) {
  class Chain : public Recorder {
   public:
    Ref<GameObject> next;
    void OnDestroy() override {
      Recorder::OnDestroy();
      Destroy(next.Get());
    }
  };
  GameObject* first = Make("first");
  GameObject* second = Make("second");
  Add<Chain>(first, "first")->next = second;
  Ref<GameObject> secondRef = second;
  Destroy(first);
  Step();
  EXPECT_FALSE(secondRef);
}

// Destroys its own object the moment it wakes, as a duplicate of a single-instance controller
// does when a later scene brings another copy.
class SelfDestroyer : public Recorder {
 public:
  void Awake() override {
    Recorder::Awake();
    Destroy(gameObject());
  }
};

TEST_F(Lifecycle, ObjectDestroyedInAwakeWhileASceneIsBuiltRunsNothingButOnDestroy) {
  SceneManager::RegisterScene(0, "Boot", [this] {
    GameObject* duplicate = GameObject::Create("duplicate");
    duplicate->AddComponent<SelfDestroyer>();
    Add(duplicate, "later");  // added after the destroy request: it never wakes
  });
  // Built between frames and from a load asked for during a frame.
  for (const bool duringFrame : {false, true}) {
    gCalls.clear();
    if (duringFrame) {
      SceneManager::LoadScene(0);
      Step();
    } else {
      SceneManager::LoadSceneImmediate(0);
    }
    Ref<GameObject> duplicate = GameObject::Find("duplicate");
    Step(2);
    EXPECT_FALSE(duplicate);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"r.Awake", "r.OnDestroy"})) << "load during a frame: " << duringFrame;
  }
}

TEST_F(Lifecycle, PendingDestroyStopsEveryLaterCallbackOfThatFrame) {
  // Runs before the victim in every pass, so the victim is already doomed when its turn comes.
  class Killer : public Component {
   public:
    Ref<GameObject> target;
    void Update() override { Destroy(target.Get()); }
  };
  auto* killer = Make("killer")->AddComponent<Killer>();
  GameObject* victim = Make("victim");
  Add<Ticker>(victim, "v");
  Add(Make("child", victim), "vc");
  Step();  // everything starts; the killer has no target yet
  killer->target = victim;
  victim->GetComponent<Ticker>()->Invoke("Missing", 0.0f);  // due this frame, never called
  gCalls.clear();
  LogCapture capture;
  Engine::Frame(0.0f);  // no fixed step: only the frame's own passes
  EXPECT_EQ(gCalls, (std::vector<std::string>{"v.OnDisable", "vc.OnDisable", "v.OnDestroy", "vc.OnDestroy"}));
  EXPECT_TRUE(capture.Entries().empty()) << "the delayed call of a doomed component does not run";
}

TEST_F(Lifecycle, ObjectsDestroyedInOnePassStayValidUntilEveryOnDestroyRan) {
  // Checks in its OnDestroy that every partner, and the partner's object, still exists.
  class Watcher : public Component {
   public:
    std::vector<Ref<Watcher>> partners;
    std::vector<Ref<GameObject>> partnerObjects;
    Ref<GameObject> alsoDestroy;
    int* missing = nullptr;
    int* seen = nullptr;
    void OnDestroy() override {
      ++*seen;
      for (const Ref<Watcher>& partner : partners) *missing += partner && partner->seen == seen ? 0 : 1;
      for (const Ref<GameObject>& object : partnerObjects) *missing += object ? 0 : 1;
      Destroy(alsoDestroy.Get());
    }
  };
  int missing = 0;
  int seen = 0;
  GameObject* a = Make("a");
  GameObject* b = Make("b");
  GameObject* c = Make("c");  // destroyed only by a's OnDestroy, in the same pass
  GameObject* d = Make("d");  // loses one component in the same pass, keeps the object
  std::vector<Ref<Watcher>> watchers;
  for (GameObject* object : {a, b, c, d}) {
    auto* watcher = object->AddComponent<Watcher>();
    watcher->missing = &missing;
    watcher->seen = &seen;
    watchers.emplace_back(watcher);
  }
  for (const Ref<Watcher>& watcher : watchers) {
    watcher->partners = watchers;
    watcher->partnerObjects = {a, b, c};
  }
  a->GetComponent<Watcher>()->alsoDestroy = c;
  Destroy(b);
  Destroy(d->GetComponent<Watcher>());
  Destroy(a);
  Ref<GameObject> aRef = a, bRef = b, cRef = c;
  Step();
  EXPECT_EQ(seen, 4);
  EXPECT_EQ(missing, 0);
  EXPECT_FALSE(aRef || bRef || cRef);
  EXPECT_EQ(d->GetComponent<Watcher>(), nullptr);
}

TEST_F(Lifecycle, DisabledBeforeStartStartsWhenEnabledAgain) {
  Recorder* r = Add(Make("a"), "r");
  r->SetEnabled(false);
  Step(2);
  EXPECT_EQ(Count("r.Start"), 0);
  r->SetEnabled(true);
  Step();
  EXPECT_EQ(Count("r.Start"), 1);
  EXPECT_EQ(r->updates, 1);
}

TEST_F(Lifecycle, ApplicationPauseReachesActiveComponentsAndServices) {
  class Pausable : public Component {
   public:
    std::vector<bool> seen;
    void OnApplicationPause(bool paused) override { seen.push_back(paused); }
  };
  class PauseService : public EngineService {
   public:
    int calls = 0;
    void OnApplicationPause(bool) override { ++calls; }
  };
  auto* service = Engine::AddService<PauseService>();
  auto* active = Make("a")->AddComponent<Pausable>();
  GameObject* inactiveObject = Make("b");
  auto* inactive = inactiveObject->AddComponent<Pausable>();
  inactiveObject->SetActive(false);
  Engine::SendApplicationPause(true);
  Engine::SendApplicationPause(false);
  EXPECT_EQ(active->seen, (std::vector<bool>{true, false}));
  EXPECT_TRUE(inactive->seen.empty());
  EXPECT_EQ(service->calls, 2);
}

TEST_F(Lifecycle, LayerChangesAreReportedToServicesAndBadLayersRefused) {
  class LayerService : public EngineService {
   public:
    std::vector<int> changes;
    void OnLayerChanged(GameObject& object, int oldLayer) override {
      changes.push_back(oldLayer * 100 + object.layer());
    }
  };
  auto* service = Engine::AddService<LayerService>();
  GameObject* object = Make("piece");
  object->SetLayer(7);
  object->SetLayer(7);  // unchanged: no report
  LogCapture capture;
  Log::SetEcho(false);
  object->SetLayer(32);
  object->SetLayer(-1);
  Log::SetEcho(true);
  EXPECT_EQ(object->layer(), 7);
  EXPECT_EQ(service->changes, (std::vector<int>{7}));
  EXPECT_EQ(capture.Entries().size(), 2u);
}

TEST_F(Lifecycle, ResetDestroysEverythingWithCallbacks) {
  Add(Make("a"), "a");
  GameObject* kept = Make("kept");
  Add(kept, "kept");
  DontDestroyOnLoad(kept);
  GameObject::CreateTemplate("template")->AddComponent<Recorder>();
  Engine::AddService<RecordingService>();
  Step();
  gCalls.clear();
  Engine::Reset();
  EXPECT_EQ(Count("a.OnDestroy"), 1);
  EXPECT_EQ(Count("kept.OnDestroy"), 1);
  EXPECT_EQ(ObjectTable::LiveCount(), 0);
  EXPECT_EQ(Engine::ServiceCount(), 0);
  EXPECT_EQ(Time::frameCount, 0);
}

}  // namespace
}  // namespace platform
