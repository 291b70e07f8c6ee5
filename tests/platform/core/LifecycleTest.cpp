// The frame contract and the lifecycle rules of components.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/testing/SceneTest.h"

namespace platform {
namespace {

std::vector<std::string> gCalls;

// Records every callback as "<name>.<callback>".
class Recorder : public Component {
 public:
  std::string label = "r";
  int value = 0;
  int valueAtStart = -1;

  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override {
    valueAtStart = value;
    Log("Start");
  }
  void Update() override { Log("Update"); }
  void FixedUpdate() override { Log("FixedUpdate"); }
  void LateUpdate() override { Log("LateUpdate"); }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }

 private:
  void Log(const char* what) { gCalls.push_back(label + "." + what); }
};

class Lifecycle : public testing::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    gCalls.clear();
  }
  Recorder* AddRecorder(GameObject* object, std::string label) {
    auto* r = object->AddComponent<Recorder>();
    r->label = label;
    return r;
  }
};

TEST_F(Lifecycle, AwakeAndOnEnableRunInsideAddComponent) {
  GameObject* object = Make("a");
  object->AddComponent<Recorder>();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
}

}  // namespace
}  // namespace platform
