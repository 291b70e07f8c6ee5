#pragma once
// What every template for pieces cut from a source object starts with, whether the pieces come
// from a fracture, a pre-fracture or a slice.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"

namespace fracture {

// Adds to `piece` a mesh filter, a mesh renderer drawing the source's material on the surface
// and `insideMaterial` on the cut faces (casting shadows as the source does), a convex mesh
// collider with the source collider's material and trigger flag, and a rigidbody with the
// source body's drag, angular drag and gravity. Returns the body for the caller's own settings.
platform::Rigidbody* AddPieceComponents(platform::GameObject* piece, const platform::Component& source,
                                        const std::shared_ptr<platform::Material>& insideMaterial);

}  // namespace fracture
