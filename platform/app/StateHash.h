#pragma once
// The state hash: one 64-bit number standing for the game's state at the end of a frame, so two
// runs (or a run and the replay of its recording) can be compared frame by frame. It covers, in
// a fixed order:
//   1  the frame number, the scaled time and the shared random stream's position;
//   2  every persisted store value (key, type and value; combined order-free, as the store keeps
//      no order of its own);
//   3  the number of scene and persistent objects;
//   4  the world pose (position, rotation) of every object, rigid bodies' included, and the
//      velocity and angular velocity of every rigid body, in object creation order;
//   5  what the game adds through SetGamePart (values the engine cannot see, such as the
//      rockets left).
// Floats go in by their bits: the same state means the same bits, not merely close values.
//
// The service prints the hash at the end of every N-th frame ("frame F: state hash: H", as the
// event log numbers frames) when asked to; the app prints the final one as "state hash: H".

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/EngineService.h"
#include "platform/math/Math.h"

namespace platform {

/// FNV-1a over the bytes it is fed.
class StateHasher {
 public:
  void AddBytes(const void* data, std::size_t size);
  void AddInt(std::int64_t value) { AddBytes(&value, sizeof value); }
  void AddBool(bool value) { AddInt(value ? 1 : 0); }
  void AddFloat(float value);
  void AddDouble(double value);
  void AddVector(const Vector3& value);
  void AddRotation(const Quaternion& value);
  void AddText(std::string_view text);
  std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_ = 0xCBF29CE484222325ull;
};

namespace StateHash {

/// Adds the game's own values to a hash; a plain function, as the engine keeps no game state.
using GamePart = void (*)(StateHasher& hasher);

/// Sets (or with nullptr removes) the game's part of every hash.
void SetGamePart(GamePart part);
/// The hash of the current state.
std::uint64_t Compute();
/// 16 lower-case hex digits.
std::string Format(std::uint64_t hash);

void ResetStatics();

}  // namespace StateHash

/// Prints "frame F: state hash: H" at the end of every `every`-th frame (frames numbered from 1).
class StateHashService final : public EngineService {
 public:
  explicit StateHashService(std::int64_t every) : every_(every) {}
  void EndOfFrame() override;

 private:
  std::int64_t every_;
};

}  // namespace platform
