#pragma once
// Animator: plays an AnimatorController's states on its object's hierarchy. Game code sets bool
// parameters (SetBool); the controller's transitions react to them; the playing clips write
// their tracks into the objects below the animator and call their events by name.
//
// Per frame, in the animation step (the frame's step 5, after every LateUpdate; see
// AnimationSystem.h), each active and enabled animator advances by the frame's scaled delta
// (updateMode Normal) or its real delta (UnscaledTime, for UI that animates while the game is
// paused) times `speed`, in this order:
//
//   1  With no transition running: the first transition out of the current state whose
//      conditions hold (and whose exit time has been reached) starts; its destination state
//      starts at clip time 0.
//   2  The current state's clip time advances; during a transition the destination's too.
//      A looping clip wraps around; a clip that does not loop stops at its end.
//   3  A transition whose duration has elapsed ends: the destination becomes the current state.
//   4  The pose is written: each animated property gets the current clip's value, blended during
//      a transition toward the destination clip's value by the elapsed fraction of the duration.
//      A property that only one of the two clips animates blends with the value the object had
//      when the animator bound to it (its rest value). Properties that no playing clip animates
//      are left alone, so game code may move them.
//   5  Events passed in step 2 fire, in clip time order, source clip first: each event once per
//      pass, also when the step jumped over several events, and also on the frame a transition
//      ends. An event with no receiver is reported with a warning. An event that disables or
//      destroys the animator ends the step's remaining events.
//
// When the animator becomes active and enabled (OnEnable) it starts over in the default state at
// clip time 0, with its parameters as they were. Parameters are kept by copies (Instantiate) and
// across controller changes when the new controller has a parameter of the same name.
//
// IK pass (with `ikPass` set): after the frame's poses are written the engine calls
// OnAnimatorIK(0) on the components of the animator's object, which set goals here; right after
// it the goals are solved on `rig`, in this order: the look-at turns the head toward its position
// by its weight; then each limb goal (left foot, right foot, left hand, right hand) with a
// position weight bends its limb by two-bone IK so the end moves that fraction of the way to the
// goal position, and with a rotation weight turns the end that fraction of the way to the goal
// rotation. Weights are clamped to 0 to 1 and hold until set again. The bones' poses from before
// the solve come back at the start of the next animation step, so goals never add up over frames
// on bones that no clip animates.
//
// Tracks find their objects by path when the animator first plays after it was enabled or got a
// new controller, or when Rebind is called (after the hierarchy changed). A path that names no
// object is reported once with a warning and its track is skipped.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/HumanRig.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {

enum class AnimatorUpdateMode {
  Normal,        ///< scaled time: follows Time::timeScale, holds while it is 0
  UnscaledTime,  ///< real time: runs while the game is paused
};

/// A bool parameter's current value on one animator.
struct AnimatorParameter {
  std::string name;
  bool value = false;
};

class Animator : public Component {
 public:
  /// The state machine this animator plays; may be changed at any time (the animator then
  /// restarts in the new controller's default state).
  AnimatorControllerRef controller;
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
  float speed = 1.0f;  ///< multiplies every state's speed
  /// Calls OnAnimatorIK(0) on the object's components after the pose of each step is written.
  bool ikPass = false;
  /// The bones the IK pass moves.
  HumanRig rig;

  // ---- IK goals (set from OnAnimatorIK) ----
  void SetIKPositionWeight(AvatarIKGoal goal, float weight);
  void SetIKRotationWeight(AvatarIKGoal goal, float weight);
  void SetIKPosition(AvatarIKGoal goal, const Vector3& position);
  void SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation);
  float GetIKPositionWeight(AvatarIKGoal goal) const { return goals_[Index(goal)].positionWeight; }
  float GetIKRotationWeight(AvatarIKGoal goal) const { return goals_[Index(goal)].rotationWeight; }
  Vector3 GetIKPosition(AvatarIKGoal goal) const { return goals_[Index(goal)].position; }
  Quaternion GetIKRotation(AvatarIKGoal goal) const { return goals_[Index(goal)].rotation; }
  void SetLookAtWeight(float weight);
  void SetLookAtPosition(const Vector3& position) { lookAtPosition_ = position; }
  float lookAtWeight() const { return lookAtWeight_; }
  Vector3 lookAtPosition() const { return lookAtPosition_; }
  /// Solves the goals on the rig now (the engine calls it after OnAnimatorIK).
  void SolveIK();
  /// Puts the bones the last solve moved back as they were before it (the engine calls it at
  /// the start of each animation step).
  void RestoreIKPose();

  // ---- Parameters ----
  /// Sets a bool parameter; a name the controller does not have is reported with a warning.
  void SetBool(std::string_view parameter, bool value);
  /// The value of a bool parameter; false (with a warning) for a name the controller lacks.
  bool GetBool(std::string_view parameter) const;
  bool HasParameter(std::string_view parameter) const;
  /// Every parameter with its current value, in the controller's order.
  const std::vector<AnimatorParameter>& parameters() const;

  // ---- Playback ----
  /// Whether a transition is running on `layerIndex`; there is one layer (0), other layers are
  /// never in transition.
  bool IsInTransition(int layerIndex) const;
  /// The current state's name ("" without a controller). During a transition this is still
  /// the source state.
  std::string_view currentStateName() const;
  bool IsInState(std::string_view stateName) const { return currentStateName() == stateName; }
  /// The destination of the running transition ("" when none).
  std::string_view nextStateName() const;
  /// Fraction (0 to 1) of the running transition's duration that has elapsed; 0 when none.
  float transitionProgress() const;
  /// Current state's clip time in seconds (wrapped into the clip for a looping state).
  float currentStateTime() const;
  /// Current state's time in clips played (1 = one whole clip; keeps counting while it loops).
  float currentStateNormalizedTime() const;

  /// Jumps to a state at clip time 0 without a transition (any running one is dropped); the
  /// pose and its events follow at the next step. False for a state that does not exist.
  bool Play(std::string_view stateName);
  /// Finds the tracks' objects again by path (call it after reparenting animated objects).
  void Rebind();
  /// Advances this animator by `deltaSeconds` now (the engine calls it once per frame in the
  /// animation step; a test or tool may call it directly). Nothing happens without a
  /// controller or when called from inside one of this animator's own events.
  void Evaluate(float deltaSeconds);

  void OnEnable() override;
  void OnDisable() override;
  void Visit(Visitor& v) override {
    v.Field("controller", controller);
    v.Field("parameters", parameters_);
    v.Field("updateMode", updateMode);
    v.Field("speed", speed);
    v.Field("ikPass", ikPass);
    v.Field("rig", rig);
  }

 private:
  /// One animated property of one object, found by path.
  struct Binding {
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    int materialIndex = -1;
    Ref<GameObject> object;
    Ref<Component> component;  ///< the Image or renderer, for colour properties
    bool skinned = false;      ///< MaterialColor: `component` is a SkinnedMeshRenderer
    Vector4 rest{0.0f};        ///< the value before the animator first wrote it
  };
  /// A state being played: the current one, or a transition's destination.
  struct Playing {
    int state = -1;
    double time = 0.0;        ///< clip seconds played since the state was entered (not wrapped)
    double eventFrom = -1.0;  ///< events after this time and up to `time` are due
  };
  struct PendingEvent {
    const AnimationEvent* event;
    const AnimationClip* clip;
  };

  struct IKGoal {
    float positionWeight = 0.0f;
    float rotationWeight = 0.0f;
    Vector3 position{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
  };
  struct SavedBone {
    Ref<GameObject> bone;
    Quaternion localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  };
  static int Index(AvatarIKGoal goal) { return static_cast<int>(goal); }
  void SaveBone(GameObject* bone);

  void BindParameters() const;
  int ParameterIndex(std::string_view parameter) const;
  bool IsPlaying() const;
  void BindController();
  void BindTracks(const AnimatorController& c);
  int BindTrack(const AnimationTrack& track, const AnimationClip& clip);
  void Restart(const AnimatorController& c);
  int FindTransition(const AnimatorController& c);
  void Advance(const AnimatorController& c, Playing& playing, double delta);
  bool WritePose(const AnimatorController& c, float weight);
  void SampleInto(const AnimatorController& c, const Playing& playing, std::vector<Vector4>& values,
                  std::uint8_t mark);
  void FireEvents();

  // Parameters follow the controller lazily, so that a const GetBool after a controller change
  // reads the new controller's parameters.
  mutable std::vector<AnimatorParameter> parameters_;
  mutable std::weak_ptr<const AnimatorController> parametersOf_;
  std::weak_ptr<const AnimatorController> playing_;  ///< controller the playback follows
  bool needsBind_ = true;
  Playing current_;
  Playing next_;
  int transition_ = -1;  ///< index of the running transition, or -1
  float transitionElapsed_ = 0.0f;
  bool evaluating_ = false;

  std::vector<Binding> bindings_;
  std::vector<int> trackBindings_;     ///< per state, per track of its clip: a binding or -1
  std::vector<int> stateTrackOffset_;  ///< first entry of each state in trackBindings_
  std::vector<int> conditionParameters_;  ///< per transition, per condition: parameter or -1
  std::vector<int> transitionConditionOffset_;
  // Scratch of the pose step, sized to the bindings once (no per-frame allocation).
  std::vector<Vector4> sourceValues_;
  std::vector<Vector4> destinationValues_;
  std::vector<std::uint8_t> touched_;  ///< bit 1: source clip, bit 2: destination clip
  std::vector<int> touchedList_;
  std::vector<PendingEvent> pendingEvents_;

  IKGoal goals_[kAvatarIKGoalCount];
  float lookAtWeight_ = 0.0f;
  Vector3 lookAtPosition_{0.0f};
  SavedBone savedBones_[3 * kAvatarIKGoalCount + 1];  ///< the pose before the last solve
  int savedBoneCount_ = 0;
};

}  // namespace platform
