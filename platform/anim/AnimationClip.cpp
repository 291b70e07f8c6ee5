/*
 * Builds animation clips and reads values back out of them. The Key overloads pack each kind of
 * value into a Vector4 and hand it to one insertion routine that keeps the keys in time order;
 * AddEvent keeps the events ordered in a similar way. Sample relies on that order, because it
 * finds the neighbouring keys by binary search, so keys put into the vector directly must be
 * sorted too.
 */
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/anim/Slerp.h"
#include "platform/core/Log.h"

namespace platform {

namespace {

// NaN compares false with every number and would break the ordering that the binary search needs,
// so it is refused along with the infinities. With keys at 0 and 1, a key at 0.5 goes between
// them, and another at 0.5 replaces its value.
AnimationTrack& InsertKey(AnimationTrack& track, float time, const Vector4& value) {
  if (!std::isfinite(time)) {
    Log::Error("AnimationTrack \"" + track.path + "\": a key without a finite time is ignored");
    return track;
  }
  auto& keys = track.keys;
  const auto at = std::lower_bound(keys.begin(), keys.end(), time,
                                   [](const Keyframe& key, float t) { return key.time < t; });
  if (at != keys.end() && at->time == time) {
    at->value = value;
  } else {
    keys.insert(at, Keyframe{time, value});
  }
  return track;
}

// The Quaternion constructor takes w first, while the stored layout has it last.
Quaternion ToQuaternion(const Vector4& v) { return Quaternion(v.w, v.x, v.y, v.z); }
Vector4 FromQuaternion(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }

}  // namespace

AnimationTrack& AnimationTrack::Key(float time, const Vector3& value) {
  return InsertKey(*this, time, Vector4(value, 0.0f));
}
AnimationTrack& AnimationTrack::Key(float time, const Quaternion& value) {
  return InsertKey(*this, time, FromQuaternion(glm::normalize(value)));
}
AnimationTrack& AnimationTrack::Key(float time, bool active) {
  return InsertKey(*this, time, Vector4(active ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f));
}
AnimationTrack& AnimationTrack::Key(float time, const Vector4& value) {
  return InsertKey(*this, time, value);
}
AnimationTrack& AnimationTrack::KeyEuler(float time, const Vector3& degrees) {
  return Key(time, Euler(degrees));
}

Vector4 AnimationTrack::Sample(float time) const {
  if (keys.empty()) return Vector4(0.0f);
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // The first key after `time`; keys.front() <= time < keys.back() makes both neighbours exist.
  const auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                      [](float t, const Keyframe& key) { return t < key.time; });
  const Keyframe& b = *after;
  const Keyframe& a = *(after - 1);
  if (property == AnimatedProperty::Active) return a.value;
  const float span = b.time - a.time;
  // With keys at 1 s and 3 s, a time of 1.5 s gives f = 0.5 / 2 = 0.25.
  const float f = span > 0.0f ? (time - a.time) / span : 1.0f;
  if (property == AnimatedProperty::LocalRotation) {
    return FromQuaternion(anim_detail::Slerp(ToQuaternion(a.value), ToQuaternion(b.value), f));
  }
  return glm::mix(a.value, b.value, f);
}

// The returned reference points into `tracks`, so a later AddTrack may invalidate it by growing
// the vector. Finish one track's keys before adding the next.
AnimationTrack& AnimationClip::AddTrack(std::string path, AnimatedProperty property, int materialIndex) {
  AnimationTrack& track = tracks.emplace_back();
  track.path = std::move(path);
  track.property = property;
  track.materialIndex = materialIndex;
  return track;
}

void AnimationClip::AddEvent(float time, std::string operation) {
  // Uses the length as it is now, so set `length` before adding events. In a 2 s clip an event at
  // 2.5 moves to 2.
  const float end = std::max(length, 0.0f);
  // Written as a negated range test so that NaN lands here as well; clamp would pass NaN through,
  // hence the separate case for it below.
  if (!(time >= 0.0f && time <= end)) {
    Log::Error("AnimationClip \"" + name + "\": event \"" + operation + "\" at " +
               std::to_string(time) + " s lies outside the clip (0 to " + std::to_string(end) +
               " s); it is moved to the nearest end");
    time = std::isnan(time) ? 0.0f : std::clamp(time, 0.0f, end);
  }
  // Inserting after equal times keeps events of the same time in the order they were added.
  const auto at = std::upper_bound(events.begin(), events.end(), time,
                                   [](float t, const AnimationEvent& e) { return t < e.time; });
  events.insert(at, AnimationEvent{time, std::move(operation)});
}

}  // namespace platform
