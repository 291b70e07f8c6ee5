// Registration of the render components with their per-type active lists.
#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/GroundDecal.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace platform {

namespace {

// The linear search keeps a component in its list once even if it is enabled twice in a row; a
// second entry would make RenderSystem::Submit draw it twice.
template <class T>
void AddOnce(std::vector<T*>& list, T* item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

}  // namespace

void MeshRenderer::OnEnable() { AddOnce(active_, this); }
void MeshRenderer::OnDisable() { std::erase(active_, this); }
void SkinnedMeshRenderer::OnEnable() { AddOnce(active_, this); }
void SkinnedMeshRenderer::OnDisable() { std::erase(active_, this); }
void GroundDecal::OnEnable() { AddOnce(active_, this); }
void GroundDecal::OnDisable() { std::erase(active_, this); }
void Light::OnEnable() { AddOnce(active_, this); }
void Light::OnDisable() { std::erase(active_, this); }
void Camera::OnEnable() { AddOnce(active_, this); }
void Camera::OnDisable() { std::erase(active_, this); }

// Returns the first active camera in enabling order whose object is named "Main Camera", else the
// one enabled longest, else null.
Camera* Camera::main() {
  for (Camera* camera : active_)
    if (camera->name() == "Main Camera") return camera;
  return active_.empty() ? nullptr : active_.front();
}

// Picks the active camera with the greatest depth, or null when none is active. On equal depths
// main() wins wherever it stands in the list; otherwise the earlier one stays. With depths 0, 0
// (main) and -1 the second is returned.
Camera* Camera::view() {
  Camera* const mainCamera = main();
  Camera* best = nullptr;
  for (Camera* camera : active_) {
    if (best == nullptr || camera->depth > best->depth ||
        (camera->depth == best->depth && camera == mainCamera))
      best = camera;
  }
  return best;
}

namespace {

CameraView ViewOf(const Camera& camera) {
  CameraView view;
  view.position = camera.transform()->position();
  view.rotation = camera.transform()->rotation();
  view.fieldOfView = camera.fieldOfView;
  view.nearClip = camera.nearClipPlane;
  view.farClip = camera.farClipPlane;
  return view;
}

// The height is raised to at least 1 so that an empty screen does not divide by zero.
float Aspect() { return static_cast<float>(Screen::width) / static_cast<float>(std::max(Screen::height, 1)); }

}  // namespace

// The result is in pixels from the lower left corner, with z the distance along the camera's
// forward axis. At 800 x 600 a point straight ahead has ndc (0, 0) and lands on (400, 300). Behind
// the camera z is negative and x and y come out mirrored, so callers need to check z first.
Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  const CameraView view = ViewOf(*this);
  const Vector4 clip = Renderer::ProjectionMatrix(view, Aspect()) * Renderer::ViewMatrix(view) *
                       Vector4(world, 1.0f);
  const Vector3 local = glm::inverse(transform()->rotation()) * (world - view.position);
  // In the plane of the eye the perspective divide has no finite result; only z means something
  // here.
  if (std::abs(clip.w) < 1e-6f) return {0.0f, 0.0f, local.z};
  const Vector2 ndc = Vector2(clip) / clip.w;
  return {(ndc.x * 0.5f + 0.5f) * static_cast<float>(Screen::width),
          (ndc.y * 0.5f + 0.5f) * static_cast<float>(Screen::height), local.z};
}

// Inverse of the projection for a ray: the pixel is mapped to -1..1 and scaled by the view's half
// extents at distance 1. With a 60 degree field of view the top edge gives y = 0.577, and the
// middle of the screen gives the camera's forward.
Vector3 Camera::ScreenPointToDirection(const Vector2& pixel) const {
  const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  const float x = (pixel.x / static_cast<float>(Screen::width) * 2.0f - 1.0f) * tanHalf * Aspect();
  const float y = (pixel.y / static_cast<float>(Screen::height) * 2.0f - 1.0f) * tanHalf;
  return glm::normalize(transform()->rotation() * Vector3(x, y, 1.0f));
}

}  // namespace platform
