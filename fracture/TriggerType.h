#pragma once

namespace fracture {

/// What makes a fracture component break its object.
enum class TriggerType : int {
  Collision = 0,
  Trigger = 1,
  Keyboard = 2,
};

}  // namespace fracture
