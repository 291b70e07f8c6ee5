/*
 * Keeps one lookup function for the whole program and passes each mesh query to it.
 */
#include "platform/physics/MeshSource.h"

namespace platform {

namespace {
MeshLookup gLookup = nullptr;
}  // namespace

void MeshSource::SetLookup(MeshLookup lookup) { gLookup = lookup; }

std::shared_ptr<Mesh> MeshSource::Find(const GameObject& object) {
  return gLookup ? gLookup(object) : nullptr;
}

}  // namespace platform
