#pragma once
// How physics finds the mesh an object shows, without depending on the renderer: the render
// service (or the app) installs a lookup that returns the object's mesh holder's shared mesh.
// Capsule colliders fit themselves to it and convex mesh colliders without a mesh of their own
// use it.

#include <memory>

namespace platform {

class GameObject;
class Mesh;

using MeshLookup = std::shared_ptr<Mesh> (*)(const GameObject& object);

namespace MeshSource {
void SetLookup(MeshLookup lookup);
/// The object's mesh, or nullptr when no lookup is installed or the object shows none.
std::shared_ptr<Mesh> Find(const GameObject& object);
}  // namespace MeshSource

}  // namespace platform
