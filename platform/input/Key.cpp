/*
 * Translates between keys and their names through one table indexed by the enum value, which
 * KeyName indexes directly and KeyFromName searches.
 */
#include "platform/input/Key.h"

#include <array>

namespace platform {

namespace {

// Must follow the order of Key exactly. Too many names fail to compile, but too few leave empty
// names at the end.
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "Space", "Return", "Escape", "Backspace", "Tab", "Left", "Right", "Up", "Down",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S",
    "T", "U", "V", "W", "X", "Y", "Z",
    "Digit0", "Digit1", "Digit2", "Digit3", "Digit4", "Digit5", "Digit6", "Digit7", "Digit8",
    "Digit9",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt"};

}  // namespace

// Values outside the table, Key::Count included, give "?", which KeyFromName does not accept.
std::string_view KeyName(Key key) {
  const auto index = static_cast<size_t>(key);
  return index < kNames.size() ? kNames[index] : std::string_view("?");
}

std::optional<Key> KeyFromName(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<Key>(i);
  return std::nullopt;
}

}  // namespace platform
