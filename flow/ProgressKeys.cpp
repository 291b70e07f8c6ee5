/*
 * Fills defaults into persisted values and computes the next counters, which callers must store
 * themselves.
 */
#include "flow/ProgressKeys.h"

#include <limits>

#include "platform/store/Store.h"

namespace game::ProgressKeys {

std::int32_t FillDefault(std::string_view key, std::int32_t defaultValue) {
  if (platform::Store::GetInt(key) == 0) platform::Store::SetInt(key, defaultValue);
  return platform::Store::GetInt(key);
}

float FillDefault(std::string_view key, float defaultValue) {
  if (platform::Store::GetFloat(key) == 0.0f) platform::Store::SetFloat(key, defaultValue);
  return platform::Store::GetFloat(key);
}

std::int32_t CountUp(std::int32_t value) {
  // Checked first because adding 1 to the maximum is undefined signed overflow.
  return value == std::numeric_limits<std::int32_t>::max() ? value : value + 1;
}

// With count 7, 6 gives 7 and 7 gives 1.
std::int32_t NextInCycle(std::int32_t value, std::int32_t count) { return value >= count ? 1 : value + 1; }

std::string ProgressionString() {
  // No defaults are filled here, so unset keys read as World0/Stage0.
  return "World" + std::to_string(platform::Store::GetInt(kWorld)) + "/Stage" +
         std::to_string(platform::Store::GetInt(kSubStage));
}

}  // namespace game::ProgressKeys
