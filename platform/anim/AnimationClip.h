#pragma once
// An animation clip: keyframed tracks over `length` seconds, and events at clip times.
//
// A track animates one property of one object below the animator's object, found by `path`:
// child names separated by '/', as Transform::Find takes them ("" is the animator's own object).
// Values are sampled between keys by linear interpolation; local rotation by slerp along the
// shorter arc; the active flag steps (a key's value holds until the next key). Before the first
// key a track holds the first key's value, after the last key the last one.
//
// An event calls the operation `operation` (a name listed in some component's Visit) on every
// component of the animator's object that lists it, each time the playing clip passes `time`:
// once per pass of a looping clip, also when one frame's step jumps over the time, and also
// while the clip is the source or the destination of a transition, up to and including the
// transition's last frame (see Animator.h).
//
// Clips are content: written in code by the content builders, then shared (by shared_ptr) between
// every state and animator that plays them, and not changed while they play.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"

namespace platform {

enum class AnimatedProperty {
  LocalPosition,  ///< Transform local position (x, y, z)
  LocalRotation,  ///< Transform local rotation, a quaternion stored as (x, y, z, w); slerped
  LocalScale,     ///< Transform local scale (x, y, z)
  Active,         ///< the object's own active flag; x >= 0.5 is active; steps, never blends
  ImageColor,     ///< `color` of the UI Image on the object (RGBA)
  MaterialColor,  ///< the colour override of the MeshRenderer or SkinnedMeshRenderer on the
                  ///< object (RGBA), drawn instead of its material's colour
};

/// One key: a time in clip seconds and a value in the property's layout (see AnimatedProperty).
struct Keyframe {
  float time = 0.0f;
  Vector4 value{0.0f};
};

struct AnimationTrack {
  std::string path;  ///< child names below the animator's object, '/'-separated; "" = itself
  AnimatedProperty property = AnimatedProperty::LocalPosition;
  /// MaterialColor only: the renderer's material slot to colour; -1 colours every slot.
  int materialIndex = -1;
  std::vector<Keyframe> keys;  ///< kept sorted by time by the Key helpers

  // Key helpers: add (or replace, at an equal time) a key, keeping the keys sorted.
  AnimationTrack& Key(float time, const Vector3& value);     ///< position, scale
  AnimationTrack& Key(float time, const Quaternion& value);  ///< rotation
  AnimationTrack& Key(float time, bool active);              ///< active flag
  AnimationTrack& Key(float time, const Vector4& value);     ///< colours (RGBA)
  AnimationTrack& KeyEuler(float time, const Vector3& degrees);  ///< rotation from Euler angles

  /// The value at `time` (clip seconds), interpolated as the property requires.
  Vector4 Sample(float time) const;
};

struct AnimationEvent {
  float time = 0.0f;      ///< clip seconds, 0 to the clip's length
  std::string operation;  ///< operation name called on the animator's object
};

class AnimationClip {
 public:
  std::string name;
  float length = 1.0f;  ///< seconds; a clip of length 0 is a single pose
  std::vector<AnimationTrack> tracks;
  std::vector<AnimationEvent> events;  ///< kept sorted by time by AddEvent

  /// A new track (tracks keep their order of addition).
  AnimationTrack& AddTrack(std::string path, AnimatedProperty property, int materialIndex = -1);
  /// An event at `time`, which is clamped into [0, length] with an error naming the clip when
  /// it lies outside.
  void AddEvent(float time, std::string operation);
};

using AnimationClipRef = std::shared_ptr<const AnimationClip>;

}  // namespace platform
