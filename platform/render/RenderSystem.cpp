/*
 * Turns the active scene components into one image per frame. RenderFrame gathers camera, light
 * and environment into frame settings, queues the draws through Submit and lets the renderer
 * execute them into the off-screen target, which a window then shows. The create functions obtain
 * a GL context first, because Initialize and everything after it make GL calls. The target's size
 * is mirrored in Screen, from which the camera's pixel conversions work.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/GroundDecal.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PngWriter.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screen.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace platform {

namespace {

/// The material slot that draws submesh `submesh`: submeshes past the material list reuse the
/// last material (and its colour override).
int SlotOf(int submesh, size_t materialCount) {
  // With 2 materials, submeshes 0, 1, 2 and 3 use slots 0, 1, 1 and 1. The empty list is handled
  // first because materialCount - 1 would wrap round; the callers then use the default material
  // without indexing.
  return materialCount == 0 ? 0 : static_cast<int>(std::min(static_cast<size_t>(submesh), materialCount - 1));
}

}  // namespace

// Returns null with `error` filled by the step that failed; the half-built system is destroyed on
// the way out.
std::unique_ptr<RenderSystem> RenderSystem::CreateHeadless(int width, int height, std::string& error) {
  std::unique_ptr<RenderSystem> system(new RenderSystem());
  system->headless_ = HeadlessGlContext::Create(error);
  if (system->headless_ == nullptr || !system->Initialize(width, height, error)) return nullptr;
  return system;
}

std::unique_ptr<RenderSystem> RenderSystem::CreateWindowed(const WindowSettings& settings,
                                                           std::string& error) {
  std::unique_ptr<RenderSystem> system(new RenderSystem());
  system->window_ = Window::Create(settings, error);
  // The target starts at the size the window really got, which is read back from it rather than
  // from the settings.
  if (system->window_ == nullptr ||
      !system->Initialize(system->window_->Width(), system->window_->Height(), error))
    return nullptr;
  return system;
}

RenderSystem::~RenderSystem() {
  // Runs before the members are destroyed, so the profile still exists; a profile without frames
  // prints nothing.
  if (profile_ != nullptr && profile_->FrameCount() > 0) std::fputs(profile_->Report().c_str(), stderr);
}

void RenderSystem::EnableProfile() {
  // The pixel count is fixed when the profile is made, so the target must have its size by then. A
  // second call keeps the frames collected so far.
  if (profile_ == nullptr) profile_ = std::make_unique<RenderProfile>(target_.Width() * target_.Height());
  renderer_.SetProfiling(true);
}

bool RenderSystem::Initialize(int width, int height, std::string& error) {
  // The map covers only the casters' outline, so 512 texels a side keep the shadows of a town
  // crisp; at 1 MiB its lookups stay in the processor's cache, where a 4 MiB map of 1024 a side
  // made the software rasteriser's shading of the screen a third slower.
  if (!renderer_.Initialize(error, 512)) return false;
  target_.Resize(width, height);
  Screen::width = width;
  Screen::height = height;
  defaultMaterial_.name = "Default";
  defaultMaterial_.color = Vector4(0.8f, 0.8f, 0.8f, 1.0f);
  particleScratch_.reserve(4096);
  const char* profile = std::getenv("TOWNBUSTER_RENDER_PROFILE");
  // Unset, empty and exactly "0" leave profiling off; every other value turns it on. This comes
  // after the resize because the profile takes the target's pixel count.
  if (profile != nullptr && *profile != '\0' && std::strcmp(profile, "0") != 0) EnableProfile();
  return true;
}

// Without an active camera or a main light, the defaults of FrameSettings stay in place, so a
// frame can be drawn in an empty scene too.
FrameSettings RenderSystem::BuildFrameSettings() const {
  FrameSettings settings;
  settings.environment = RenderSettings::environment;
  if (const Camera* camera = Camera::view()) {
    settings.camera.position = camera->transform()->position();
    settings.camera.rotation = camera->transform()->rotation();
    settings.camera.fieldOfView = camera->fieldOfView;
    settings.camera.nearClip = camera->nearClipPlane;
    settings.camera.farClip = camera->farClipPlane;
  }
  float shadowDistance = 80.0f;
  if (const Light* light = Light::main()) {
    settings.light.direction = light->transform()->forward();
    settings.light.color = light->color;
    settings.light.intensity = light->intensity;
    settings.light.shadows = light->shadows;
    settings.light.shadowRefreshFrames = light->shadowRefreshFrames;
    shadowDistance = light->shadowDistance;
  }
  // The shadowed area follows the middle of what the camera looks at.
  const Vector3 forward = settings.camera.rotation * kForward;
  // For a distance of 80 the centre lies 40 ahead of the camera and the radius is 48, so along the
  // view the area runs from 8 behind the camera to 88 ahead.
  settings.shadowCenter = settings.camera.position + forward * (shadowDistance * 0.5f);
  settings.shadowRadius = shadowDistance * 0.6f;
  return settings;
}

// Only queues: the renderer sorts and draws in EndFrame. It keeps the addresses of the meshes
// until then, so they must outlive this call.
void RenderSystem::Submit() {
  for (MeshRenderer* meshRenderer : MeshRenderer::Active()) {
    if (!meshRenderer->isActiveAndEnabled()) continue;
    const MeshFilter* filter = meshRenderer->GetComponent<MeshFilter>();
    if (filter == nullptr || filter->sharedMesh == nullptr) continue;
    const GpuMesh& gpu = meshes_.Get(filter->sharedMesh);
    const Matrix4x4 model = meshRenderer->transform()->localToWorldMatrix();
    const auto& materials = meshRenderer->sharedMaterials;
    for (int s = 0; s < gpu.SubmeshCount(); ++s) {
      const int slot = SlotOf(s, materials.size());
      const Material* material = materials.empty() ? nullptr : materials[static_cast<size_t>(slot)].get();
      if (material == nullptr) material = &defaultMaterial_;
      // The override is looked up by slot, not by submesh, so submeshes sharing the last material
      // share its colour too. It replaces the colour alone, and its alpha decides whether the
      // renderer treats the draw as transparent.
      const Vector4* color = meshRenderer->colorOverride.Find(slot);
      renderer_.DrawMesh(gpu, s, *material, model, meshRenderer->castShadows,
                         color != nullptr ? *color : material->color);
    }
  }
  for (SkinnedMeshRenderer* skinned : SkinnedMeshRenderer::Active()) {
    if (!skinned->isActiveAndEnabled()) continue;
    const auto& materials = skinned->sharedMaterials;
    // A segment without a bone, or a bone without a segment, is ignored: 5 segments and 4 bones
    // draw 4.
    const size_t count = std::min(skinned->segments.size(), skinned->bones.size());
    for (size_t i = 0; i < count; ++i) {
      const SkinSegment& segment = skinned->segments[i];
      GameObject* bone = skinned->bones[i].Get();
      // Skips this segment alone, so a character with one hidden or missing bone keeps the rest of
      // its body.
      if (bone == nullptr || segment.mesh == nullptr || !bone->activeInHierarchy()) continue;
      const GpuMesh& gpu = meshes_.Get(segment.mesh);
      // The offset applies first, placing the mesh in the bone's space; the bone's matrix then
      // takes it to the world.
      const Matrix4x4 model = bone->transform()->localToWorldMatrix() * segment.bindOffset;
      for (int s = 0; s < gpu.SubmeshCount(); ++s) {
        const int slot = SlotOf(s, materials.size());
        const Material* material = materials.empty() ? nullptr : materials[static_cast<size_t>(slot)].get();
        if (material == nullptr) material = &defaultMaterial_;
        const Vector4* color = skinned->colorOverride.Find(slot);
        renderer_.DrawMesh(gpu, s, *material, model, skinned->castShadows,
                           color != nullptr ? *color : material->color);
      }
    }
  }
  for (GroundDecal* decal : GroundDecal::Active()) {
    if (!decal->isActiveAndEnabled()) continue;
    DecalInstance instance;
    instance.position = decal->transform()->position();
    instance.size = decal->size;
    instance.color = decal->color;
    // Only the turn about y is passed on, as decals are drawn flat on the ground.
    instance.rotation = decal->transform()->eulerAngles().y;
    instance.seed = decal->seed;
    renderer_.DrawDecal(instance);
  }
  for (ParticleSystem* system : ParticleSystem::Active()) {
    if (!system->isActiveAndEnabled() || system->particleCount() == 0) continue;
    // One buffer serves every system in turn: DrawParticles copies the instances into the
    // renderer's own list before the next system refills it.
    particleScratch_.clear();
    system->CollectInstances(particleScratch_);
    renderer_.DrawParticles(particleScratch_, system->settings.blend, system->settings.shape);
  }
  // Any queued line makes the renderer redraw the whole image instead of the changed parts.
  if (DebugDraw::enabled) {
    debugLines_.clear();
    DebugDraw::Collect(debugLines_);
    for (const DebugDrawLine& line : debugLines_) renderer_.DrawLine(line.from, line.to, line.color);
  }
}

void RenderSystem::RenderFrame() {
  if (window_ != nullptr) {
    // Followed every frame, so a resized window takes effect at the next one. Resize returns at
    // once while the size is unchanged; otherwise it drops the old image and the frame is drawn
    // whole.
    target_.Resize(window_->Width(), window_->Height());
    Screen::width = target_.Width();
    Screen::height = target_.Height();
  }
  // Kept ahead of Submit, since the renderer holds on to cached meshes from there until EndFrame.
  meshes_.Collect();
  renderer_.BeginFrame(BuildFrameSettings(), target_.Width(), target_.Height());
  Submit();
  renderer_.EndFrame(target_);
  // Read after EndFrame has filled the figures and before the next BeginFrame resets them.
  if (profile_ != nullptr) profile_->Add(renderer_.Stats());
  if (window_ != nullptr) {
    target_.BlitToDefault(window_->Width(), window_->Height());
    window_->SwapBuffers();
  }
}

// Reads back what the target holds now, without drawing a frame first.
bool RenderSystem::SaveScreenshot(const std::string& path, std::string& error) const {
  std::vector<std::uint8_t> pixels;
  target_.ReadPixels(pixels);
  return WritePng(path, target_.Width(), target_.Height(), pixels, error);
}

}  // namespace platform
