/*
 * Reduces a frame's state to one number by feeding values, byte by byte, through a running hash.
 * Compute passes one StateHasher through the engine's values, the store, the scene objects and
 * last the game's part. Since each step builds on the value left by the one before, the order and
 * number of values matter as much as their content. StateHashService prints the result at the end
 * of a frame. The game's part is a shared function pointer that ResetStatics clears.
 */
#include "platform/app/StateHash.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/StaticsRegistry.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/Store.h"

namespace platform {

// XOR comes before the multiply, as FNV-1a requires, and the product wraps at 64 bits. Integers go
// in as they lie in memory, so the machine's byte order affects the hash.
void StateHasher::AddBytes(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    value_ ^= bytes[i];
    value_ *= 0x100000001B3ull;
  }
}

// -0 and 0 are the same state; every NaN is one.
void StateHasher::AddFloat(float value) {
  // -0 compares equal to 0, so this replaces its bits 0x80000000 with plain zero.
  if (value == 0.0f) value = 0.0f;
  std::uint32_t bits = value != value ? 0x7FC00000u : std::bit_cast<std::uint32_t>(value);
  AddBytes(&bits, sizeof bits);
}

void StateHasher::AddDouble(double value) {
  if (value == 0.0) value = 0.0;
  std::uint64_t bits = value != value ? 0x7FF8000000000000ull : std::bit_cast<std::uint64_t>(value);
  AddBytes(&bits, sizeof bits);
}

void StateHasher::AddVector(const Vector3& value) {
  AddFloat(value.x);
  AddFloat(value.y);
  AddFloat(value.z);
}

void StateHasher::AddRotation(const Quaternion& value) {
  AddFloat(value.x);
  AddFloat(value.y);
  AddFloat(value.z);
  AddFloat(value.w);
}

// The length goes first so that neighbouring texts cannot run together: "ab", "c" and "a", "bc"
// would otherwise feed the same bytes.
void StateHasher::AddText(std::string_view text) {
  AddInt(static_cast<std::int64_t>(text.size()));
  AddBytes(text.data(), text.size());
}

namespace StateHash {
namespace {

GamePart gamePart = nullptr;

// Each entry hashed alone and the results summed: the same values give the same sum whatever
// order the store's table visits them in.
void AddStoreValues(StateHasher& hasher) {
  std::uint64_t sum = 0;
  std::int64_t count = 0;
  Store::Values().ForEachValue([&](std::string_view key, bool isFloat, std::int32_t intValue, float floatValue) {
    StateHasher entry;
    entry.AddText(key);
    entry.AddBool(isFloat);
    if (isFloat) {
      entry.AddFloat(floatValue);
    } else {
      entry.AddInt(intValue);
    }
    sum += entry.value();
    ++count;
  });
  hasher.AddInt(count);
  hasher.AddInt(static_cast<std::int64_t>(sum));
}

void AddObjects(StateHasher& hasher) {
  std::int64_t objects = 0;
  GameObject::ForEachSceneObject([&objects](GameObject&) { ++objects; });
  hasher.AddInt(objects);
  // The transform is what the game sees (a body moved by code shows there at once); the body adds
  // its motion.
  GameObject::ForEachSceneObject([&hasher](GameObject& object) {
    const Transform& transform = *object.transform();
    hasher.AddVector(transform.position());
    hasher.AddRotation(transform.rotation());
    const Rigidbody* body = object.GetComponent<Rigidbody>();
    // Leaves the lambda for this object only; the walk goes on. An object without a body feeds 7
    // floats, one with a body 13.
    if (body == nullptr) return;
    hasher.AddVector(body->velocity());
    hasher.AddVector(body->angularVelocity());
  });
}

}  // namespace

void SetGamePart(GamePart part) { gamePart = part; }

std::uint64_t Compute() {
  StateHasher hasher;
  hasher.AddInt(Time::frameCount);
  hasher.AddDouble(Time::timeAsDouble);
  hasher.AddInt(static_cast<std::int64_t>(Random::Fingerprint()));
  AddStoreValues(hasher);
  AddObjects(hasher);
  if (gamePart != nullptr) gamePart(hasher);
  return hasher.value();
}

// Leading zeros are kept, so 255 gives 00000000000000ff; the 17th char holds the terminating null.
std::string Format(std::uint64_t hash) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

void ResetStatics() { gamePart = nullptr; }

}  // namespace StateHash

namespace {
const bool kStateHashStatics = RegisterStatics("StateHash", &StateHash::ResetStatics);
}  // namespace

void StateHashService::EndOfFrame() {
  // Testing for 0 first also keeps the remainder from dividing by zero. With 60, frames 60, 120
  // and 180 print.
  if (every_ <= 0 || Time::frameCount % every_ != 0) return;
  std::printf("frame %lld: state hash: %s\n", static_cast<long long>(Time::frameCount),
              StateHash::Format(StateHash::Compute()).c_str());
  std::fflush(stdout);
}

}  // namespace platform
