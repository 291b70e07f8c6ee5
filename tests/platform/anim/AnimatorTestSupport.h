#pragma once
// Small builders shared by the animator tests: clips of one track, controllers of two states,
// and a component that records the animation events it receives.

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Component.h"
#include "platform/core/Time.h"

namespace platform::anim_test {

/// A clip of `length` seconds moving `path` along x from `from` to `to`.
inline std::shared_ptr<AnimationClip> SlideClip(std::string name, float length, float from, float to,
                                                std::string path = "Body") {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = std::move(name);
  clip->length = length;
  clip->AddTrack(std::move(path), AnimatedProperty::LocalPosition)
      .Key(0.0f, Vector3(from, 0.0f, 0.0f))
      .Key(length, Vector3(to, 0.0f, 0.0f));
  return clip;
}

/// "Idle" (x = 0, looping) and "Aim" (x from 10 to 20 over 1 s, once), "Idle" -> "Aim" while
/// "Aiming" is true and back while it is false, both over `duration` seconds.
inline std::shared_ptr<AnimatorController> AimController(float duration) {
  auto controller = std::make_shared<AnimatorController>();
  controller->name = "Aim";
  controller->AddParameter("Aiming", false);
  controller->AddState("Idle", SlideClip("Idle", 1.0f, 0.0f, 0.0f));
  controller->AddState("Aim", SlideClip("Aim", 1.0f, 10.0f, 20.0f), false);
  controller->AddTransition("Idle", "Aim", {{"Aiming", true}}, duration);
  controller->AddTransition("Aim", "Idle", {{"Aiming", false}}, duration);
  return controller;
}

/// Records every event operation it receives, with the frame it came in.
class EventLog : public Component {
 public:
  struct Call {
    std::string operation;
    std::int64_t frame;
  };
  std::vector<Call> calls;

  int Count(const std::string& operation) const {
    int n = 0;
    for (const Call& call : calls) n += call.operation == operation;
    return n;
  }
  void Record(const char* operation) { calls.push_back({operation, Time::frameCount}); }
  void Visit(Visitor& v) override {
    v.Operation("A", [this] { Record("A"); });
    v.Operation("B", [this] { Record("B"); });
    v.Operation("C", [this] { Record("C"); });
    v.Operation("End", [this] { Record("End"); });
    v.Operation("Enter", [this] { Record("Enter"); });
    v.Operation("Stop", [this] {
      Record("Stop");
      GetComponent<Animator>()->SetEnabled(false);
    });
  }
};

}  // namespace platform::anim_test
