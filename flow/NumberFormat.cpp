/*
 * Renders numbers as text through snprintf, after answering non-finite values with fixed words.
 */
#include "flow/NumberFormat.h"

#include <cmath>
#include <cstdio>

namespace game {

std::string FormatWhole(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  double rounded = std::round(value);  // halves away from zero
  // Rounding turns -0.4 into -0.0, which equals 0.0, so the assignment drops the sign.
  if (rounded == 0.0) rounded = 0.0;   // no "-0"
  char text[400];                      // the largest double has 309 digits
  std::snprintf(text, sizeof text, "%.0f", rounded);
  return text;
}

}  // namespace game

namespace game {

std::string FormatGeneral(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char text[32];
  // Exponent form starts at 1E+07: 12345678 gives 1.234568E+07, while 1234567 stays plain.
  std::snprintf(text, sizeof text, "%.7G", static_cast<double>(value));
  return text;
}

}  // namespace game
