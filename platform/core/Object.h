#pragma once
// The base of everything a Ref can point at (game objects and components), and the object table
// that turns an id into a live object or into nothing.
//
// An id is a slot index plus the slot's generation. Freeing an object bumps its slot's
// generation, so every id that named it stops resolving: a stale reference is detectable
// instead of dangling. Index 0 is never used, so a default id names nothing.

#include <cstdint>

namespace platform {

struct ObjectId {
  std::uint32_t index = 0;       ///< slot in the object table; 0 means "no object"
  std::uint32_t generation = 0;  ///< slot generation the object was created in

  bool IsNone() const { return index == 0; }
  friend bool operator==(ObjectId, ObjectId) = default;
};

class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  /// Stable for the object's whole life; never reused for another object.
  ObjectId instanceId() const { return id_; }

 protected:
  Object();

 private:
  ObjectId id_;
};

namespace ObjectTable {
/// The live object with this id, or nullptr once it has been freed (or for a none id).
Object* Resolve(ObjectId id);
/// Number of live objects (game objects plus components); for tests and leak checks.
int LiveCount();
}  // namespace ObjectTable

}  // namespace platform
