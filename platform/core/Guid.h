#pragma once
// Globally unique identifiers in their usual text form, for names that must never collide
// (the meshes of fragments, files written by tools).

#include <string>

namespace platform::Guid {

/// A new random (version 4, variant 1) identifier as 36 lower-case characters:
/// "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx". Drawn from the operating system's entropy, not from
/// the shared random generator, so making names never changes a seeded game.
std::string NewText();

}  // namespace platform::Guid
