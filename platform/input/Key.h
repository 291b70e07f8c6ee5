#pragma once
// The keys the game and its tools read, with their names in input recordings.

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

enum class Key : std::uint8_t {
  Space, Return, Escape, Backspace, Tab,
  Left, Right, Up, Down,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  Count
};

inline constexpr int kKeyCount = static_cast<int>(Key::Count);

/// "Space", "A", "Digit1", "F1", ...
std::string_view KeyName(Key key);
/// The key of a name KeyName gives; nothing for an unknown name.
std::optional<Key> KeyFromName(std::string_view name);

}  // namespace platform
