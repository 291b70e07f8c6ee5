#include "platform/core/Object.h"

#include <vector>

namespace platform {

namespace {
struct Slot {
  Object* object = nullptr;
  std::uint32_t generation = 1;
};

struct Table {
  std::vector<Slot> slots = std::vector<Slot>(1);  // slot 0 is "no object"
  std::vector<std::uint32_t> freeSlots;
  int live = 0;
};

Table& GetTable() {
  static Table table;
  return table;
}
}  // namespace

Object::Object() {
  Table& table = GetTable();
  std::uint32_t index;
  if (!table.freeSlots.empty()) {
    index = table.freeSlots.back();
    table.freeSlots.pop_back();
  } else {
    index = static_cast<std::uint32_t>(table.slots.size());
    table.slots.emplace_back();
  }
  Slot& slot = table.slots[index];
  slot.object = this;
  id_ = {index, slot.generation};
  ++table.live;
}

Object::~Object() {
  Table& table = GetTable();
  Slot& slot = table.slots[id_.index];
  slot.object = nullptr;
  // A new generation makes every id of this object stale; 0 is skipped so that a zeroed id
  // never matches.
  if (++slot.generation == 0) slot.generation = 1;
  table.freeSlots.push_back(id_.index);
  --table.live;
}

namespace ObjectTable {
Object* Resolve(ObjectId id) {
  const Table& table = GetTable();
  if (id.index == 0 || id.index >= table.slots.size()) return nullptr;
  const Slot& slot = table.slots[id.index];
  return slot.generation == id.generation ? slot.object : nullptr;
}

int LiveCount() { return GetTable().live; }
}  // namespace ObjectTable

}  // namespace platform
