#pragma once
// The tags a rocket or a bomblet explodes on. Contact with anything else ("Tank", "DeadTank",
// "BodyPart", "Dead", untagged objects) is ignored and the projectile passes on.

#include <array>
#include <string_view>

namespace game {

inline constexpr std::array<std::string_view, 5> kReactingTags = {"Enemy", "Floor", "Building", "Fragment", "TNT"};

inline bool ReactsTo(std::string_view tag) {
  for (std::string_view reacting : kReactingTags)
    if (tag == reacting) return true;
  return false;
}

}  // namespace game
