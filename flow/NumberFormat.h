#pragma once
// The number renderings the player sees. Amounts of cash and coins use the format "0": the
// nearest whole number, halves away from zero, no separators, no sign on a value that rounds to 0.

#include <string>

namespace game {

/// `value` rounded to a whole number in plain decimal ("12.5" -> "13", "-0.4" -> "0"). Values
/// that are not finite read "NaN", "Infinity" or "-Infinity".
std::string FormatWhole(double value);

}  // namespace game

namespace game {

/// `value` in the general number format: at most seven significant digits, no trailing zeros
/// ("1.1", "15", "1.234568E+08" for large values).
std::string FormatGeneral(float value);

}  // namespace game
