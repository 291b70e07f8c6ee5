/*
 * Plays a controller's states on the objects below the animator. Evaluate is the step: it binds to
 * the controller, looks for a transition, advances the clocks of the playing states while
 * collecting their events, writes the sampled or blended pose and fires the events last. Binding
 * turns paths and parameter names into indexes in flat arrays, so the step itself does no lookup
 * by name. Play and Rebind only change playback state and flags; the tracks are bound again at the
 * start of the next step, because a running step still uses the arrays.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/anim/AnimationSystem.h"
#include "platform/anim/AnimatorInspector.h"
#include "platform/core/GameObject.h"
#include "platform/anim/Slerp.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/ui/Image.h"

namespace platform {

namespace {

/// Most passes over a looping clip's events in one step (a clip far shorter than the frame);
/// the earliest passes beyond it are dropped.
constexpr long kMaxEventPasses = 64;

// Compares ownership instead of addresses and works on shared and weak pointers alike. An expired
// weak pointer therefore does not match a new object that happens to get the old address. Two
// empty pointers count as the same owner.
template <class A, class B>
bool SameOwner(const A& a, const B& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

Quaternion ToQuaternion(const Vector4& v) { return Quaternion(v.w, v.x, v.y, v.z); }
Vector4 FromQuaternion(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }

Vector4 Blend(AnimatedProperty property, const Vector4& a, const Vector4& b, float weight) {
  switch (property) {
    case AnimatedProperty::LocalRotation:
      return FromQuaternion(anim_detail::Slerp(ToQuaternion(a), ToQuaternion(b), weight));
    // A flag cannot be mixed, so it switches halfway: weight 0.49 still gives a, 0.5 gives b.
    case AnimatedProperty::Active: return weight < 0.5f ? a : b;
    default: return glm::mix(a, b, weight);
  }
}

// A state without a clip, or with a negative length, counts as length 0, which callers treat as a
// single pose.
double ClipLength(const AnimatorState& state) {
  return state.clip ? std::max(static_cast<double>(state.clip->length), 0.0) : 0.0;
}

/// The clip time to sample for a state played for `time` seconds.
float SampleTime(const AnimatorState& state, double time) {
  const double length = ClipLength(state);
  if (length <= 0.0) return 0.0f;
  // For a 2 s clip played for 5 s, a looping state samples at 1 s and any other state at 2 s. A
  // looping state at exactly 4 s samples at 0, not at the clip's end.
  return static_cast<float>(state.loop ? std::fmod(time, length) : std::min(time, length));
}

bool ValidState(const AnimatorController& c, int state) {
  return state >= 0 && state < static_cast<int>(c.states.size());
}

const char* PropertyName(AnimatedProperty property) {
  switch (property) {
    case AnimatedProperty::LocalPosition: return "local position";
    case AnimatedProperty::LocalRotation: return "local rotation";
    case AnimatedProperty::LocalScale: return "local scale";
    case AnimatedProperty::Active: return "active flag";
    case AnimatedProperty::ImageColor: return "image colour";
    case AnimatedProperty::MaterialColor: return "material colour";
  }
  return "property";
}

/// Clears an animator's "inside Evaluate" flag on every way out, unless its events destroyed it.
class EvaluationScope {
 public:
  // The flag is a member of the animator, so it must not be written once the animator is gone; the
  // Ref tells the destructor whether it still exists.
  EvaluationScope(Animator& animator, bool& flag) : self_(&animator), flag_(flag) { flag_ = true; }
  ~EvaluationScope() {
    if (self_) flag_ = false;
  }
  EvaluationScope(const EvaluationScope&) = delete;
  EvaluationScope& operator=(const EvaluationScope&) = delete;

 private:
  Ref<Animator> self_;
  bool& flag_;
};

}  // namespace

// ---------------------------------------------------------------- parameters

void Animator::BindParameters() const {
  // Also when the controller got parameters after this animator bound to it.
  if (SameOwner(parametersOf_, controller) && (!controller || parameters_.size() == controller->parameters.size()))
    return;
  // Values carry over by name when the controller is swapped or its parameter list grows; a name
  // not seen before takes its declared default. If `run` was set to true and the new controller
  // also declares `run`, it stays true whatever the new default is. Without a controller the list
  // becomes empty.
  std::vector<AnimatorParameter> bound;
  if (controller) {
    bound.reserve(controller->parameters.size());
    for (const AnimatorControllerParameter& declared : controller->parameters) {
      bool value = declared.defaultValue;
      for (const AnimatorParameter& old : parameters_)
        if (old.name == declared.name) value = old.value;
      bound.push_back({declared.name, value});
    }
  }
  parameters_ = std::move(bound);
  parametersOf_ = controller;
}

// Binds first, so parameters can be set before the first step has run. The index holds only until
// the next binding, so look it up again instead of storing it.
int Animator::ParameterIndex(std::string_view parameter) const {
  BindParameters();
  for (std::size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].name == parameter) return static_cast<int>(i);
  return -1;
}

void Animator::SetBool(std::string_view parameter, bool value) {
  const int index = ParameterIndex(parameter);
  if (index < 0) {
    Log::Warning(std::string("Animator: no bool parameter \"") + std::string(parameter) + "\"" +
                     (controller ? " in controller \"" + controller->name + "\"" : " (no controller)"),
                 gameObject());
    return;
  }
  parameters_[static_cast<std::size_t>(index)].value = value;
}

bool Animator::GetBool(std::string_view parameter) const {
  const int index = ParameterIndex(parameter);
  if (index < 0) {
    Log::Warning(std::string("Animator: no bool parameter \"") + std::string(parameter) + "\"" +
                     (controller ? " in controller \"" + controller->name + "\"" : " (no controller)"),
                 gameObject());
    return false;
  }
  return parameters_[static_cast<std::size_t>(index)].value;
}

bool Animator::HasParameter(std::string_view parameter) const { return ParameterIndex(parameter) >= 0; }

// The reference is to the live list, whose elements are replaced when a changed controller is
// bound.
const std::vector<AnimatorParameter>& Animator::parameters() const {
  BindParameters();
  return parameters_;
}

// ---------------------------------------------------------------- playback queries

bool Animator::IsPlaying() const {
  // current_.state is an index into the states of the controller it was started on. After
  // `controller` is replaced it means nothing until a step or Play adopts the new one, so the
  // answer is false in between.
  return controller && SameOwner(playing_, controller) && ValidState(*controller, current_.state);
}

bool Animator::IsInTransition(int layerIndex) const {
  // Layer 0 is the only one there is; any other index gives false.
  return layerIndex == 0 && IsPlaying() && transition_ >= 0;
}

std::string_view Animator::currentStateName() const {
  if (!controller) return {};
  if (IsPlaying()) return controller->states[static_cast<std::size_t>(current_.state)].name;
  // Not started on this controller yet: it will start in the default state.
  const int state = ValidState(*controller, controller->defaultState) ? controller->defaultState : 0;
  // Uses the same fallback as Restart: an invalid default index means state 0, and a controller
  // without states gives an empty name.
  return ValidState(*controller, state) ? std::string_view(controller->states[static_cast<std::size_t>(state)].name)
                                        : std::string_view();
}

std::string_view Animator::nextStateName() const {
  if (!IsInTransition(0) || !ValidState(*controller, next_.state)) return {};
  return controller->states[static_cast<std::size_t>(next_.state)].name;
}

float Animator::transitionProgress() const {
  if (!IsInTransition(0)) return 0.0f;
  const float duration = controller->transitions[static_cast<std::size_t>(transition_)].duration;
  // With a duration of 0.5 s and 0.2 s elapsed this gives 0.4. A duration of 0 counts as complete,
  // which also avoids the division.
  return duration > 0.0f ? std::clamp(transitionElapsed_ / duration, 0.0f, 1.0f) : 1.0f;
}

float Animator::currentStateTime() const {
  if (!IsPlaying()) return 0.0f;
  return SampleTime(controller->states[static_cast<std::size_t>(current_.state)], current_.time);
}

// Looping states count whole passes: 5 s into a 2 s clip gives 2.5. Other states stop at 1 because
// Advance caps their time at the clip length. A state of length 0 reports 1.
float Animator::currentStateNormalizedTime() const {
  if (!IsPlaying()) return 0.0f;
  const double length = ClipLength(controller->states[static_cast<std::size_t>(current_.state)]);
  return length > 0.0 ? static_cast<float>(current_.time / length) : 1.0f;
}

// ---------------------------------------------------------------- binding

void Animator::Restart(const AnimatorController& c) {
  const int state = ValidState(c, c.defaultState) ? c.defaultState : 0;
  // State -1 marks a controller without states, and Evaluate stops on it. The last value,
  // eventFrom, starts at -1 because Advance collects events strictly later than it; starting at 0
  // would lose an event at time 0.
  current_ = Playing{ValidState(c, state) ? state : -1, 0.0, -1.0};
  next_ = Playing{};
  transition_ = -1;
  transitionElapsed_ = 0.0f;
}

void Animator::BindController() {
  BindParameters();
  // Play sets playing_ itself, so a state chosen with it before this step is not reset to the
  // default state here.
  if (!SameOwner(playing_, controller)) {
    playing_ = controller;
    needsBind_ = true;
    if (controller) Restart(*controller);
  }
  // A controller given states or transitions after this animator bound to it is bound again.
  if (controller && (stateTrackOffset_.size() != controller->states.size() ||
                     transitionConditionOffset_.size() != controller->transitions.size()))
    needsBind_ = true;
  if (needsBind_ && controller) {
    needsBind_ = false;
    BindTracks(*controller);
  }
}

// Starts the state from time 0, even when it is already playing, and drops any running transition.
// An unknown name or a missing controller changes nothing and returns false.
bool Animator::Play(std::string_view stateName) {
  if (!controller) {
    Log::Warning("Animator: Play(\"" + std::string(stateName) + "\") without a controller", gameObject());
    return false;
  }
  const int state = controller->FindState(stateName);
  if (state < 0) {
    Log::Warning("Animator: no state \"" + std::string(stateName) + "\" in controller \"" +
                     controller->name + "\"",
                 gameObject());
    return false;
  }
  BindParameters();
  if (!SameOwner(playing_, controller)) {
    playing_ = controller;
    needsBind_ = true;  // bound at the next step, never in the middle of one
  }
  current_ = Playing{state, 0.0, -1.0};
  next_ = Playing{};
  transition_ = -1;
  transitionElapsed_ = 0.0f;
  return true;
}

// Only sets the flag: paths are looked up again at the next step. Properties that were already
// bound keep their rest values.
void Animator::Rebind() { needsBind_ = true; }

// Returns an index into bindings_, or -1 for a track that is to be skipped. The caller stores the
// -1 as well, because the number of entries per state must match the number of tracks.
int Animator::BindTrack(const AnimationTrack& track, const AnimationClip& clip) {
  if (track.keys.empty()) return -1;
  GameObject* target = gameObject();
  if (!track.path.empty()) {
    Transform* found = transform()->Find(track.path);
    target = found ? found->gameObject() : nullptr;
  }
  const std::string where = "Animator: clip \"" + clip.name + "\" animates the " +
                            PropertyName(track.property) + " of \"" + track.path + "\"";
  if (target == nullptr) {
    Log::Warning(where + ", which is not below this object; the track is skipped", gameObject());
    return -1;
  }
  Binding binding;
  binding.property = track.property;
  // Other properties ignore the slot, so it is normalised to -1 here; otherwise two tracks on the
  // same property could fail the duplicate test below.
  binding.materialIndex = track.property == AnimatedProperty::MaterialColor ? track.materialIndex : -1;
  binding.object = target;
  const Transform& t = *target->transform();
  // `rest` is the value the object has at binding time. WritePose uses it for the side of a
  // transition that has no track for this property.
  switch (track.property) {
    case AnimatedProperty::LocalPosition: binding.rest = Vector4(t.localPosition(), 0.0f); break;
    case AnimatedProperty::LocalRotation: binding.rest = FromQuaternion(t.localRotation()); break;
    case AnimatedProperty::LocalScale: binding.rest = Vector4(t.localScale(), 0.0f); break;
    case AnimatedProperty::Active: binding.rest = Vector4(target->activeSelf() ? 1.0f : 0.0f, 0, 0, 0); break;
    case AnimatedProperty::ImageColor: {
      Image* image = target->GetComponent<Image>();
      if (image == nullptr) {
        Log::Warning(where + ", which has no Image; the track is skipped", gameObject());
        return -1;
      }
      binding.component = image;
      binding.rest = image->color;
      break;
    }
    case AnimatedProperty::MaterialColor: {
      // A track for every slot (-1) takes its rest colour from slot 0.
      const int slot = std::max(binding.materialIndex, 0);
      const MaterialColorOverride* overrides = nullptr;
      const std::vector<MaterialRef>* materials = nullptr;
      if (auto* renderer = target->GetComponent<MeshRenderer>()) {
        binding.component = renderer;
        overrides = &renderer->colorOverride;
        materials = &renderer->sharedMaterials;
      } else if (auto* skinned = target->GetComponent<SkinnedMeshRenderer>()) {
        binding.component = skinned;
        binding.skinned = true;
        overrides = &skinned->colorOverride;
        materials = &skinned->sharedMaterials;
      } else {
        Log::Warning(where + ", which has no mesh renderer; the track is skipped", gameObject());
        return -1;
      }
      // The rest colour is the existing override if there is one, else the material's colour, else
      // white. A slot past the end reads the last material: slot 5 of two materials uses index 1.
      binding.rest = Vector4(1.0f);
      if (const Vector4* color = overrides->Find(slot)) {
        binding.rest = *color;
      } else if (!materials->empty()) {
        const auto& material = (*materials)[std::min(static_cast<std::size_t>(slot), materials->size() - 1)];
        if (material) binding.rest = material->color;
      }
      break;
    }
  }
  // Tracks of different states that animate the same property of the same object share one
  // binding. That puts the source and destination values of a transition under the same index,
  // where they can be blended.
  for (std::size_t i = 0; i < bindings_.size(); ++i) {
    const Binding& other = bindings_[i];
    if (other.object.id() == binding.object.id() && other.property == binding.property &&
        other.materialIndex == binding.materialIndex)
      return static_cast<int>(i);
  }
  bindings_.push_back(binding);
  return static_cast<int>(bindings_.size()) - 1;
}

void Animator::BindTracks(const AnimatorController& c) {
  // Rest values survive a rebind for objects already bound, so a rebind mid-play does not take
  // an animated pose for the rest pose.
  std::vector<Binding> previous = std::move(bindings_);
  bindings_.clear();
  trackBindings_.clear();
  stateTrackOffset_.clear();
  std::size_t eventCount = 0;
  for (const AnimatorState& state : c.states) {
    // Each state's tracks run from its offset to the next state's offset. States with 3, 0 and 2
    // tracks get offsets 3 apart and then equal: 0, 3, 3, with the array size 5 ending the last.
    // The offset is pushed before the clip test so that a state without a clip still has one.
    stateTrackOffset_.push_back(static_cast<int>(trackBindings_.size()));
    if (!state.clip) continue;
    eventCount += state.clip->events.size();
    for (const AnimationTrack& track : state.clip->tracks) trackBindings_.push_back(BindTrack(track, *state.clip));
  }
  for (Binding& binding : bindings_) {
    for (const Binding& old : previous) {
      if (old.object.id() == binding.object.id() && old.property == binding.property &&
          old.materialIndex == binding.materialIndex)
        binding.rest = old.rest;
    }
  }
  conditionParameters_.clear();
  transitionConditionOffset_.clear();
  for (const AnimatorTransition& transition : c.transitions) {
    // Conditions use the same layout as tracks, one offset per transition. An unknown parameter is
    // stored as -1, which FindTransition takes as a condition that fails.
    transitionConditionOffset_.push_back(static_cast<int>(conditionParameters_.size()));
    for (const AnimatorCondition& condition : transition.conditions) {
      const int parameter = c.FindParameter(condition.parameter);
      if (parameter < 0) {
        Log::Warning("Animator: a transition of controller \"" + c.name + "\" tests parameter \"" +
                         condition.parameter + "\", which does not exist; it never starts",
                     gameObject());
      }
      conditionParameters_.push_back(parameter);
    }
  }
  const std::size_t count = bindings_.size();
  // The per-binding arrays are sized here, so the step can index them without checking. All of
  // them must keep the size of bindings_.
  sourceValues_.assign(count, Vector4(0.0f));
  destinationValues_.assign(count, Vector4(0.0f));
  touched_.assign(count, 0);
  touchedList_.clear();
  touchedList_.reserve(count);
  pendingEvents_.clear();
  // Leaves room for each event twice and a few more; this is a starting capacity, not a limit.
  pendingEvents_.reserve(eventCount * 2 + 4);
}

// ---------------------------------------------------------------- the step

int Animator::FindTransition(const AnimatorController& c) {
  // The first transition in the controller's order that leaves the current state and passes its
  // tests wins, so order is priority. One with neither an exit time nor conditions starts at once.
  const AnimatorState& state = c.states[static_cast<std::size_t>(current_.state)];
  const double length = ClipLength(state);
  // Counts whole passes of a looping clip, so an exit time that has been passed stays passed.
  // Length 0 gives 1, which meets exit times up to 1 immediately.
  const double normalized = length > 0.0 ? current_.time / length : 1.0;
  for (std::size_t i = 0; i < c.transitions.size(); ++i) {
    const AnimatorTransition& transition = c.transitions[i];
    if (transition.from != current_.state || !ValidState(c, transition.to)) continue;
    // A negative exit time means no waiting. For a 2 s clip an exit time of 0.75 is reached at 1.5
    // s; the small tolerance keeps rounding from delaying it by a frame.
    if (transition.exitTime >= 0.0f && normalized + 1e-6 < transition.exitTime) continue;
    const auto offset = static_cast<std::size_t>(transitionConditionOffset_[i]);
    const std::size_t end = i + 1 < transitionConditionOffset_.size()
                                ? static_cast<std::size_t>(transitionConditionOffset_[i + 1])
                                : conditionParameters_.size();
    if (end - offset != transition.conditions.size()) {
      needsBind_ = true;  // conditions added after binding: bound again at the next step
      continue;
    }
    bool holds = true;
    for (std::size_t j = 0; holds && j < transition.conditions.size(); ++j) {
      const int parameter = conditionParameters_[offset + j];
      holds = parameter >= 0 &&
              parameters_[static_cast<std::size_t>(parameter)].value == transition.conditions[j].expected;
    }
    if (holds) return static_cast<int>(i);
  }
  return -1;
}

// Moves one state's clock and collects the events later than eventFrom and no later than the new
// time. An event exactly at the end of a step thus fires in that step and not again in the next. A
// state that does not loop stops at the clip length, after which no further events are found.
void Animator::Advance(const AnimatorController& c, Playing& playing, double delta) {
  const AnimatorState& state = c.states[static_cast<std::size_t>(playing.state)];
  const double length = ClipLength(state);
  const bool loops = state.loop && length > 0.0;
  double to = playing.time + delta * static_cast<double>(state.speed);
  if (!loops) to = std::min(to, length);
  const double from = playing.eventFrom;
  playing.time = to;
  playing.eventFrom = to;
  if (!state.clip || state.clip->events.empty() || !(to > from)) return;
  const AnimationClip* clip = state.clip.get();
  if (!loops) {
    for (const AnimationEvent& event : clip->events)
      if (event.time > from && event.time <= to) pendingEvents_.push_back({&event, clip});
    return;
  }
  // Each pass shifts the event times by a whole clip length. For a 2 s clip going from 1.5 to 4.5,
  // passes 0 to 2 are tried: an event at 1 falls on 1, 3 and 5, and only 3 is collected. The
  // initial eventFrom of -1 is raised to 0 so that no negative pass is tried.
  const long last = static_cast<long>(std::floor(to / length));
  const long first = std::max(static_cast<long>(std::floor(std::max(from, 0.0) / length)), last - kMaxEventPasses);
  for (long pass = first; pass <= last; ++pass) {
    const double start = static_cast<double>(pass) * length;
    for (const AnimationEvent& event : clip->events) {
      const double at = start + event.time;
      if (at > from && at <= to) pendingEvents_.push_back({&event, clip});
    }
  }
}

// Writes the state's track values into the slots of their bindings and records in `mark` bits
// which side supplied them: 1 for the source, 2 for the destination. If two tracks of a clip share
// a binding, the later one wins. An index enters touchedList_ once, on its first mark.
void Animator::SampleInto(const AnimatorController& c, const Playing& playing, std::vector<Vector4>& values,
                          std::uint8_t mark) {
  const AnimatorState& state = c.states[static_cast<std::size_t>(playing.state)];
  if (!state.clip) return;
  const float time = SampleTime(state, playing.time);
  const auto& tracks = state.clip->tracks;
  const auto stateIndex = static_cast<std::size_t>(playing.state);
  const std::size_t offset = static_cast<std::size_t>(stateTrackOffset_[stateIndex]);
  const std::size_t end = stateIndex + 1 < stateTrackOffset_.size()
                              ? static_cast<std::size_t>(stateTrackOffset_[stateIndex + 1])
                              : trackBindings_.size();
  if (end - offset != tracks.size()) {
    needsBind_ = true;  // the clip got tracks after binding: bound again at the next step
    return;
  }
  for (std::size_t j = 0; j < tracks.size(); ++j) {
    const int binding = trackBindings_[offset + j];
    if (binding < 0) continue;
    const auto index = static_cast<std::size_t>(binding);
    values[index] = tracks[j].Sample(time);
    if (touched_[index] == 0) touchedList_.push_back(binding);
    touched_[index] |= mark;
  }
}

// Returns false only when a callback destroyed this animator; the caller must then leave without
// touching any member.
bool Animator::WritePose(const AnimatorController& c, float weight) {
  // The list names the slots marked last time, so it has to be used before it is cleared, and both
  // before new samples are taken.
  for (const int binding : touchedList_) touched_[static_cast<std::size_t>(binding)] = 0;
  touchedList_.clear();
  SampleInto(c, current_, sourceValues_, 1);
  const bool blending = transition_ >= 0;
  if (blending) SampleInto(c, next_, destinationValues_, 2);
  Ref<Animator> self = this;
  for (const int index : touchedList_) {
    const auto i = static_cast<std::size_t>(index);
    Binding& binding = bindings_[i];
    // A side without a track for this property contributes the rest value. With source x = 4, rest
    // x = 0 and weight 0.25 the result is 3. At weight 1 the property ends at rest, and the
    // destination state does not write it afterwards.
    const Vector4& source = (touched_[i] & 1) ? sourceValues_[i] : binding.rest;
    const Vector4 value =
        blending ? Blend(binding.property, source, (touched_[i] & 2) ? destinationValues_[i] : binding.rest, weight)
                 : source;
    // The object may have been destroyed since binding; its slot is then passed over and the
    // others are still written.
    GameObject* object = binding.object.Get();
    if (object == nullptr) continue;
    Transform& t = *object->transform();
    switch (binding.property) {
      case AnimatedProperty::LocalPosition: t.SetLocalPosition(Vector3(value)); break;
      case AnimatedProperty::LocalRotation: t.SetLocalRotation(ToQuaternion(value)); break;
      case AnimatedProperty::LocalScale: t.SetLocalScale(Vector3(value)); break;
      case AnimatedProperty::Active: {
        const bool active = value.x >= 0.5f;
        // Calling SetActive on a change only keeps a held flag from going through it every frame.
        if (object->activeSelf() != active) object->SetActive(active);
        // Activation callbacks may have destroyed this animator.
        if (!self) return false;
        break;
      }
      case AnimatedProperty::ImageColor:
        // The cast relies on BindTrack having stored an Image for this property; for material
        // colours `skinned` records which renderer type was stored.
        if (Component* image = binding.component.Get()) static_cast<Image*>(image)->color = value;
        break;
      case AnimatedProperty::MaterialColor:
        if (Component* renderer = binding.component.Get()) {
          if (binding.skinned) {
            static_cast<SkinnedMeshRenderer*>(renderer)->SetColorOverride(value, binding.materialIndex);
          } else {
            static_cast<MeshRenderer*>(renderer)->SetColorOverride(value, binding.materialIndex);
          }
        }
        break;
    }
  }
  return true;
}

// A handler may disable or destroy this animator, so both are tested before each event and the
// remaining events are dropped. The pending entries hold plain pointers into the clips, which the
// controller held by Evaluate keeps alive.
void Animator::FireEvents() {
  Ref<Animator> self = this;
  for (std::size_t i = 0; i < pendingEvents_.size(); ++i) {
    if (!self || !isActiveAndEnabled()) return;
    const PendingEvent pending = pendingEvents_[i];
    if (gameObject()->SendMessage(pending.event->operation) == 0) {
      Log::Warning("Animator: event \"" + pending.event->operation + "\" of clip \"" + pending.clip->name +
                       "\" has no receiver on this object",
                   gameObject());
    }
  }
}

void Animator::Evaluate(float deltaSeconds) {
  // A nested step would clear pendingEvents_ and the touched slots while the outer step is still
  // walking them.
  if (evaluating_) {
    Log::Warning("Animator: Evaluate called from inside its own step; ignored", gameObject());
    return;
  }
  if (!controller) return;
  EvaluationScope scope(*this, evaluating_);
  // Held for the whole step: a callback may give this animator another controller.
  const AnimatorControllerRef held = controller;
  const AnimatorController& c = *held;
  BindController();
  if (!ValidState(c, current_.state)) return;
  // Negative, NaN and infinite inputs count as 0, so this factor cannot turn time back. A step of
  // 0 still writes the pose, and on a state's first step it collects an event at time 0.
  const float scaled = (std::isfinite(deltaSeconds) ? std::max(deltaSeconds, 0.0f) : 0.0f) *
                       (std::isfinite(speed) ? std::max(speed, 0.0f) : 0.0f);
  const double delta = scaled;
  pendingEvents_.clear();

  // While a transition runs no other is looked for. The test uses the time reached in the previous
  // step, before this step's delta is added.
  if (transition_ < 0) {
    transition_ = FindTransition(c);
    if (transition_ >= 0) {
      transitionElapsed_ = 0.0f;
      next_ = Playing{c.transitions[static_cast<std::size_t>(transition_)].to, 0.0, -1.0};
    }
  }
  bool ended = false;
  float weight = 0.0f;
  if (transition_ >= 0) {
    const float duration = c.transitions[static_cast<std::size_t>(transition_)].duration;
    if (duration > 0.0f) Advance(c, current_, delta);  // a switch at once leaves the source unplayed
    Advance(c, next_, delta);
    // The step that starts a transition already counts towards it. With a duration of 0.25 s and
    // steps of 0.1 s the weights are 0.4, 0.8 and 1.
    transitionElapsed_ += scaled;
    // The tolerance ends the transition when rounding leaves the sum just short of the duration,
    // which would otherwise cost another frame.
    ended = duration <= 0.0f || transitionElapsed_ >= duration - 1e-5f;
    weight = ended ? 1.0f : transitionElapsed_ / duration;
  } else {
    Advance(c, current_, delta);
  }
  if (!WritePose(c, weight)) return;
  // transition_ is tested again because an activation callback in WritePose may have called Play,
  // which resets it; the state chosen there must not be replaced by next_. Copying next_ keeps its
  // time and eventFrom, so the destination clip runs on without a restart or repeated events.
  if (ended && transition_ >= 0) {
    current_ = next_;
    next_ = Playing{};
    transition_ = -1;
    transitionElapsed_ = 0.0f;
  }
  // Events come last so that handlers see the finished pose, and a Play called from one is not
  // overwritten by the end of the transition.
  FireEvents();
}

// ---------------------------------------------------------------- lifecycle

void Animator::OnEnable() {
  // Starts over in the default state at the next step, with fresh bindings.
  playing_.reset();
  // With playing_ empty, the next BindController finds a different owner and calls Restart.
  // Parameter values are kept, because parametersOf_ is not reset.
  needsBind_ = true;
  AnimationSystem::Get().Register(*this);
}

void Animator::OnDisable() {
  // Uses Current and not Get, so that disabling an animator does not create the service when there
  // is none.
  if (AnimationSystem* system = AnimationSystem::Current()) system->Unregister(*this);
  savedBoneCount_ = 0;  // a disabled animator leaves the bones to whoever moves them now
}

namespace {
// The comma expression runs the registration during static initialisation; the constant exists
// only to carry that call.
const bool kAnimatorInspector = (RegisterAnimatorInspector(), true);
}  // namespace

}  // namespace platform
