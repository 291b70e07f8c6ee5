#include "platform/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/RendererShaders.h"

namespace platform {

namespace {

constexpr size_t kInitialInstances = 4096;
constexpr size_t kInitialParticles = 2048;
constexpr size_t kInitialDecals = 256;
constexpr size_t kInitialLineVertices = 4096;

// Grows a streaming buffer to hold `bytes`, orphaning the old storage so the driver does not
// stall on a buffer still in use by the previous frame.
void StreamBuffer(GLenum target, unsigned buffer, const void* data, size_t bytes, size_t& capacity) {
  glBindBuffer(target, buffer);
  if (bytes > capacity) capacity = std::max(bytes, capacity * 2);
  glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
  if (bytes > 0) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

void* Offset(size_t bytes) { return reinterpret_cast<void*>(bytes); }

// The six clip planes of a view-projection (inside: dot(xyz, p) + w >= 0), normalised so that
// distances are in world units.
using Planes = std::array<Vector4, 6>;

Planes PlanesOf(const Matrix4x4& m) {
  const auto row = [&m](int i) { return Vector4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  Planes planes = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                   row(3) - row(1), row(3) + row(2), row(3) - row(2)};
  for (Vector4& plane : planes) plane /= glm::length(Vector3(plane));
  return planes;
}

bool Outside(const Planes& planes, const Vector4& sphere) {
  for (const Vector4& plane : planes)
    if (glm::dot(Vector3(plane), Vector3(sphere)) + plane.w < -sphere.w) return true;
  return false;
}

constexpr const char* kPassNames[kRenderPassCount] = {
    "prepare", "shadow", "opaque", "cut planes", "sky", "decals", "transparent", "particles", "lines", "overlays"};

// Unique over every renderer of the process, so a target tells whose frame it holds.
std::uint64_t NextContentMark() {
  static std::uint64_t last = 0;
  return ++last;
}

template <class T>
bool SameBytes(const T* a, const T* b, size_t count) {
  return count == 0 || std::memcmp(a, b, count * sizeof(T)) == 0;
}

// A depth texture compared on lookup and the framebuffer that draws into it. Its outermost
// texels keep the cleared depth 1 (casters are drawn inside them), so a lookup past the edge,
// clamped to it, compares as lit: the same as a border, for less work per lookup.
bool MakeShadowMap(int size, unsigned& texture, unsigned& framebuffer) {
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return status == GL_FRAMEBUFFER_COMPLETE;
}

}  // namespace

const char* RenderPassName(RenderPass pass) { return kPassNames[static_cast<int>(pass)]; }

Renderer::~Renderer() {
  if (samplesQuery_ != 0) glDeleteQueries(1, &samplesQuery_);
  const unsigned buffers[] = {instanceBuffer_, particleBuffer_, particleIndexBuffer_, decalBuffer_, lineBuffer_};
  for (unsigned buffer : buffers)
    if (buffer != 0) glDeleteBuffers(1, &buffer);
  const unsigned arrays[] = {emptyVertexArray_, particleArray_, decalArray_, lineArray_};
  for (unsigned array : arrays)
    if (array != 0) glDeleteVertexArrays(1, &array);
  for (unsigned framebuffer : shadowFramebuffer_)
    if (framebuffer != 0) glDeleteFramebuffers(1, &framebuffer);
  for (unsigned texture : shadowTexture_)
    if (texture != 0) glDeleteTextures(1, &texture);
  if (whiteTexture_ != 0) glDeleteTextures(1, &whiteTexture_);
}

bool Renderer::Initialize(std::string& error, int shadowMapSize) {
  if (epoxy_gl_version() < 33) {
    error = "renderer: OpenGL 3.3 is needed, the context offers " +
            std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10);
    return false;
  }
  const auto untextured = [](const char* source) {
    std::string text(source);
    text.insert(text.find('\n') + 1, "#define UNTEXTURED\n");
    return text;
  };
  if (!lit_.Build("lit", shaders::kLitVertex, shaders::kLitFragment, error) ||
      !litPlain_.Build("lit untextured", untextured(shaders::kLitVertex).c_str(),
                       untextured(shaders::kLitFragment).c_str(), error) ||
      !depth_.Build("shadow depth", shaders::kDepthVertex, shaders::kDepthFragment, error) ||
      !sky_.Build("sky", shaders::kSkyVertex, shaders::kSkyFragment, error) ||
      !particle_.Build("particle", shaders::kParticleVertex, shaders::kParticleFragment, error) ||
      !decal_.Build("decal", shaders::kDecalVertex, shaders::kDecalFragment, error) ||
      !line_.Build("line", shaders::kLineVertex, shaders::kLineFragment, error) ||
      !cutPlane_.Build("cut plane", shaders::kCutPlaneVertex, shaders::kCutPlaneFragment, error))
    return false;

  opaque_.reserve(kInitialInstances);
  order_.reserve(kInitialInstances);
  instances_.reserve(kInitialInstances * 2);
  uploaded_.reserve(kInitialInstances * 2);
  shadowSources_.reserve(256);
  lastShadowSources_.reserve(256);
  batches_.reserve(256);
  batchOrder_.reserve(256);
  transparent_.reserve(256);
  particles_.reserve(kInitialParticles);
  particleBatches_.reserve(64);
  decals_.reserve(kInitialDecals);
  lines_.reserve(kInitialLineVertices);
  cutPlanes_.reserve(64);

  glGenBuffers(1, &instanceBuffer_);
  static std::uint64_t lastInstanceLayout = 0;
  instanceLayout_ = ++lastInstanceLayout;
  baseInstancesSupported_ = epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_base_instance");
  baseInstances_ = baseInstancesSupported_;
  glGenVertexArrays(1, &emptyVertexArray_);
  glGenQueries(1, &samplesQuery_);

  // Particles are plain quads, not instances: a software rasteriser runs its whole vertex
  // pipeline once an instance, which for four corners cost far more than the corners.
  glGenVertexArrays(1, &particleArray_);
  glGenBuffers(1, &particleBuffer_);
  glGenBuffers(1, &particleIndexBuffer_);
  glBindVertexArray(particleArray_);
  glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIndexBuffer_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), Offset(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                        Offset(offsetof(ParticleInstance, color)));

  glGenVertexArrays(1, &decalArray_);
  glGenBuffers(1, &decalBuffer_);
  glBindVertexArray(decalArray_);
  glBindBuffer(GL_ARRAY_BUFFER, decalBuffer_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(DecalInstance), Offset(0));
  glVertexAttribDivisor(0, 1);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(DecalInstance),
                        Offset(offsetof(DecalInstance, color)));
  glVertexAttribDivisor(1, 1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(DecalInstance),
                        Offset(offsetof(DecalInstance, rotation)));
  glVertexAttribDivisor(2, 1);

  glGenVertexArrays(1, &lineArray_);
  glGenBuffers(1, &lineBuffer_);
  glBindVertexArray(lineArray_);
  glBindBuffer(GL_ARRAY_BUFFER, lineBuffer_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), Offset(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex),
                        Offset(offsetof(LineVertex, color)));
  glBindVertexArray(0);

  shadowMapSize_ = shadowMapSize;
  for (int map = 0; map < 2; ++map)
    if (!MakeShadowMap(shadowMapSize, shadowTexture_[map], shadowFramebuffer_[map])) {
      error = "renderer: the shadow map framebuffer is incomplete";
      return false;
    }

  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTexture_);
  glBindTexture(GL_TEXTURE_2D, whiteTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  WarmUp();
  return true;
}

// One frame of every pass in each of its states, a triangle of each into 8 x 8 pixels: the
// lit program plain, textured (a power-of-two and another texture) and blended, the shadow map,
// the cut-plane band, the sky, a decal, particles in both blends and both shapes, a line.
void Renderer::WarmUp() {
  RenderTarget target;
  target.Resize(8, 8);
  const GpuVertex vertices[3] = {{{-1.0f, -1.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f}},
                                 {{0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, {0.5f, 1.0f}},
                                 {{1.0f, -1.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, {1.0f, 0.0f}}};
  const std::uint32_t indices[3] = {0, 1, 2};
  const SubmeshRange submesh{0, 3};
  GpuMesh mesh;
  mesh.Upload(vertices, indices, std::span<const SubmeshRange>(&submesh, 1));
  Material plain;
  Material powerOfTwo = plain, otherSize = plain, cut = plain;
  powerOfTwo.texture = std::make_shared<Texture>(2, 2, std::vector<std::uint8_t>(16, 255));
  otherSize.texture = std::make_shared<Texture>(3, 3, std::vector<std::uint8_t>(36, 255));
  cut.cutPlaneHighlight = true;
  cut.SetVector("CutPlaneOrigin", Vector4(0.0f));
  cut.SetVector("CutPlaneNormal", Vector4(1.0f, 0.0f, 0.0f, 0.0f));
  FrameSettings settings;
  settings.camera.position = Vector3(0.0f, 0.0f, -4.0f);
  settings.shadowRadius = 4.0f;
  BeginFrame(settings, target.Width(), target.Height());
  const Matrix4x4 model(1.0f);
  for (const Material* material : {&plain, &powerOfTwo, &otherSize, &cut}) {
    DrawMesh(mesh, 0, *material, model);
    DrawMesh(mesh, 0, *material, model, true, Vector4(1.0f, 1.0f, 1.0f, 0.5f));
  }
  const ParticleInstance particle{Vector3(0.0f), 1.0f, Vector4(1.0f)};
  for (const ParticleBlend blend : {ParticleBlend::Alpha, ParticleBlend::Additive})
    for (const ParticleShape shape : {ParticleShape::Disc, ParticleShape::Square})
      DrawParticles(std::span<const ParticleInstance>(&particle, 1), blend, shape);
  DecalInstance decal;
  decal.position = Vector3(0.0f, -0.5f, 0.0f);
  DrawDecal(decal);
  DrawLine(Vector3(-1.0f, 0.0f, 0.0f), Vector3(1.0f, 0.0f, 0.0f), Vector4(1.0f));
  EndFrame(target);
  // A frame drawn in part clears its colour inside a scissor (its depth is cleared whole), which
  // the driver does with a program of its own.
  target.Bind();
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 4, 4);
  glClear(GL_COLOR_BUFFER_BIT);
  // A part of a still camera's frame starts as a copy of its background instead.
  glDisable(GL_SCISSOR_TEST);
  RenderTarget background;
  background.Resize(8, 8);
  background.CopyColorTo(target, 0, 0, 4, 4);
  glFinish();
  // Nothing of it may be mistaken for the first real frame's state.
  BeginFrame(settings, target.Width(), target.Height());
  batches_.clear();
  batchOrder_.clear();
  uploaded_.clear();
  lastShadowSources_.clear();
  shadowMapValid_ = false;
  shadowMapBehind_ = false;
  nextMapShares_ = 0;
  fitValid_ = false;
  changes_.Reset();
  viewKey_ = 0;
  skyKey_ = 0;
  skyImageKey_ = 0;
}

Matrix4x4 Renderer::ViewMatrix(const CameraView& camera) {
  const Vector3 forward = camera.rotation * kForward;
  const Vector3 up = camera.rotation * kUp;
  return glm::lookAtLH(camera.position, camera.position + forward, up);
}

Matrix4x4 Renderer::ProjectionMatrix(const CameraView& camera, float aspect) {
  return glm::perspectiveLH_NO(glm::radians(camera.fieldOfView), aspect, camera.nearClip,
                               camera.farClip);
}

void Renderer::BeginFrame(const FrameSettings& settings, int width, int height) {
  settings_ = settings;
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  viewProjection_ = ProjectionMatrix(settings.camera, static_cast<float>(width_) / height_) *
                    ViewMatrix(settings.camera);
  for (int row = 0; row < 4; ++row)
    clipRowLengths_[row] = glm::length(Vector3(viewProjection_[0][row], viewProjection_[1][row], viewProjection_[2][row]));
  lightViewProjection_ = LightProjection(Vector2(-settings.shadowRadius), Vector2(settings.shadowRadius)) * LightView();
  viewForward_ = settings.camera.rotation * kForward;
  opaque_.clear();
  transparent_.clear();
  particles_.clear();
  particleBatches_.clear();
  decals_.clear();
  lines_.clear();
  cutPlanes_.clear();
  stats_ = RenderStats();
  BeginPass(RenderPass::Prepare);
}

void Renderer::SetProfiling(bool on) {
  const bool warm = on && !profiling_;
  profiling_ = on;
  if (warm) WarmUp();
}

void Renderer::BeginPass(RenderPass pass) {
  pass_ = pass;
  if (!profiling_) return;
  glFinish();
  passStart_ = std::chrono::steady_clock::now();
  if (pass != RenderPass::Prepare) glBeginQuery(GL_SAMPLES_PASSED, samplesQuery_);
}

void Renderer::EndPass() {
  if (!profiling_) return;
  if (pass_ != RenderPass::Prepare) glEndQuery(GL_SAMPLES_PASSED);
  glFinish();
  PassStats& pass = stats_.passes[static_cast<size_t>(pass_)];
  pass.milliseconds +=  // a pass drawn in several parts adds up
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - passStart_).count();
  if (pass_ != RenderPass::Prepare) {
    GLuint64 samples = 0;
    glGetQueryObjectui64v(samplesQuery_, GL_QUERY_RESULT, &samples);
    pass.samples += static_cast<std::int64_t>(samples);
  }
}

void Renderer::CountDraw(std::int64_t primitives, int calls) {
  PassStats& pass = stats_.passes[static_cast<size_t>(pass_)];
  pass.drawCalls += calls;
  pass.primitives += primitives;
}

void Renderer::DrawMesh(const GpuMesh& mesh, int submesh, const Material& material,
                        const Matrix4x4& model, bool castShadows) {
  DrawMesh(mesh, submesh, material, model, castShadows, material.color);
}

void Renderer::DrawMesh(const GpuMesh& mesh, int submesh, const Material& material,
                        const Matrix4x4& model, bool castShadows, const Vector4& color) {
  if (submesh < 0 || submesh >= mesh.SubmeshCount() || mesh.Submesh(submesh).indexCount == 0)
    return;
  const Bounds& bounds = mesh.LocalBounds();
  const Vector3 center(model * Vector4(bounds.center, 1.0f));
  const float scale = std::max({glm::length(Vector3(model[0])), glm::length(Vector3(model[1])),
                                glm::length(Vector3(model[2]))});
  const MeshDraw draw{&mesh,
                      material.texture.get(),
                      model,
                      color,
                      Vector4(center, glm::length(bounds.extents) * scale),
                      glm::dot(center - settings_.camera.position, viewForward_),
                      submesh,
                      material.castsShadows && castShadows,
                      material.unlit};
  (color.a < 0.999f ? transparent_ : opaque_).push_back(draw);
  ++stats_.meshDraws;
  if (material.cutPlaneHighlight) QueueCutPlane(mesh, submesh, material, model);
}

void Renderer::QueueCutPlane(const GpuMesh& mesh, int submesh, const Material& material,
                             const Matrix4x4& model) {
  if (!material.HasVector("CutPlaneOrigin")) return;
  const Vector3 origin(material.GetVector("CutPlaneOrigin"));
  const Vector3 normal(material.GetVector("CutPlaneNormal"));
  // An infinite origin is how the slicer switches the highlight off.
  if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) return;
  const float length = glm::length(normal);
  if (!(length > 1e-6f) || !std::isfinite(length)) return;
  cutPlanes_.push_back({&mesh, model, origin, normal / length, submesh});
}

void Renderer::RenderCutPlanes() {
  if (cutPlanes_.empty()) return;
  cutPlane_.Use();
  Shader::Set(cutPlane_.Location("uViewProjection"), viewProjection_);
  Shader::Set(cutPlane_.Location("uBandWidth"), 0.04f);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.0f, -2.0f);  // drawn again over the same surface: win the depth tie
  glEnable(GL_CULL_FACE);
  for (const CutPlaneDraw& draw : cutPlanes_) {
    Shader::Set(cutPlane_.Location("uModel"), draw.model);
    Shader::Set(cutPlane_.Location("uCutPlaneOrigin"), draw.origin);
    Shader::Set(cutPlane_.Location("uCutPlaneNormal"), draw.normal);
    glBindVertexArray(draw.mesh->VertexArray());
    const SubmeshRange& range = draw.mesh->Submesh(draw.submesh);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(range.indexCount), GL_UNSIGNED_INT,
                   Offset(range.indexStart * sizeof(std::uint32_t)));
    CountDraw(range.indexCount / 3);
  }
  stats_.cutPlaneHighlights = static_cast<int>(cutPlanes_.size());
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void Renderer::DrawParticles(std::span<const ParticleInstance> particles, ParticleBlend blend,
                             ParticleShape shape) {
  if (particles.empty()) return;
  particleBatches_.push_back(
      {static_cast<int>(particles_.size()), static_cast<int>(particles.size()), blend, shape});
  particles_.insert(particles_.end(), particles.begin(), particles.end());
  stats_.particles += static_cast<int>(particles.size());
}

void Renderer::DrawDecal(const DecalInstance& decal) {
  decals_.push_back(decal);
  ++stats_.decals;
}

void Renderer::DrawLine(const Vector3& from, const Vector3& to, const Vector4& color) {
  lines_.push_back({from, color});
  lines_.push_back({to, color});
}

void Renderer::AddOverlay(RenderOverlay* overlay) {
  if (std::find(overlays_.begin(), overlays_.end(), overlay) != overlays_.end()) return;
  overlays_.push_back(overlay);
  RenderTarget target;
  target.Resize(8, 8);
  target.Bind();
  if (profiling_) glBeginQuery(GL_SAMPLES_PASSED, samplesQuery_);  // drawn as when profiled
  overlay->WarmUp();
  if (profiling_) glEndQuery(GL_SAMPLES_PASSED);
  glFinish();
}

void Renderer::RemoveOverlay(RenderOverlay* overlay) {
  overlays_.erase(std::remove(overlays_.begin(), overlays_.end(), overlay), overlays_.end());
}

Matrix4x4 Renderer::LightView() const {
  const Vector3 direction = glm::normalize(settings_.light.direction);
  const Vector3 eye = settings_.shadowCenter - direction * settings_.shadowRadius * 2.0f;
  const Vector3 up = std::abs(direction.y) > 0.99f ? kForward : kUp;
  return glm::lookAtLH(eye, settings_.shadowCenter, up);
}

Matrix4x4 Renderer::LightProjection(const Vector2& low, const Vector2& high) const {
  return glm::orthoLH_NO(low.x, high.x, low.y, high.y, 0.0f, settings_.shadowRadius * 4.0f);
}

// Seen from the light, a shadow falls where its caster is, so receivers outside the casters'
// outline can only be lit: the map needs to cover that outline alone (within the shadow area).
// The depth range stays whole so that every receiver below the casters is compared.
//
// A new square changes the shadow of everything, still or not, and so has the whole image drawn
// again; the map is drawn again too. So the square is kept as long as the casters stay inside it:
// - while the camera stands, it grows (with a margin) when they leave it, and never shrinks;
// - when the camera turns, it is kept in its own light view (this frame's shifted, as the light
//   is the same) while it holds the new view's casters and is at most half as wide again as a
//   fresh fit. Else, and when the light moves, it is fitted afresh.
void Renderer::FitShadowToCasters() {
  if (!settings_.light.shadows) return;
  const float radius = settings_.shadowRadius;
  const Matrix4x4 view = LightView();
  Vector3 low(radius, radius, 4.0f * radius), high(-radius, -radius, 0.0f);
  for (const MeshDraw& draw : opaque_) {
    if (!draw.castsShadows) continue;
    const Vector3 at(view * Vector4(Vector3(draw.sphere), 1.0f));
    const float r = draw.sphere.w;
    if (at.x + r < -radius || at.x - r > radius || at.y + r < -radius || at.y - r > radius ||
        at.z + r < 0.0f || at.z - r > radius * 4.0f)
      continue;
    low = glm::min(low, at - r);
    high = glm::max(high, at + r);
  }
  const bool cameraStill = viewProjection_ == fitViewProjection_;
  fitViewProjection_ = viewProjection_;
  if (low.x > high.x) return;  // nothing casts: keep the whole area
  low = glm::max(low, Vector3(-radius, -radius, 0.0f));
  high = glm::min(high, Vector3(radius, radius, 4.0f * radius));
  const Vector3 direction = glm::normalize(settings_.light.direction);
  const bool sameLight = fitValid_ && radius == fitRadius_ && direction == fitDirection_;
  Vector3 shift(0.0f);  // from this frame's light view to the kept square's
  if (sameLight) {
    const Vector4 centre(settings_.shadowCenter, 1.0f);
    shift = Vector3(fitLightView_ * centre) - Vector3(view * centre);
  }
  // Within half the radius the kept view's depth range still holds every receiver and caster.
  const bool keepable = sameLight && glm::all(glm::lessThanEqual(glm::abs(shift), Vector3(radius * 0.5f))) &&
                        low.z + shift.z >= 0.0f && high.z + shift.z <= 4.0f * radius;
  const Vector2 keptLow = Vector2(low + shift), keptHigh = Vector2(high + shift);
  const auto halfSide = [radius](const Vector2& from, const Vector2& to, float grow) {
    return std::min(std::max(to.x - from.x, to.y - from.y) * 0.5f * grow + 0.5f, radius + 0.5f);
  };
  const bool inside = glm::all(glm::greaterThanEqual(keptLow, fitLow_)) && glm::all(glm::lessThanEqual(keptHigh, fitHigh_));
  const bool notTooWide = (fitHigh_.x - fitLow_.x) * 0.5f <= 1.5f * halfSide(Vector2(low), Vector2(high), 1.0f);
  if (keepable && inside && (cameraStill || notTooWide)) {
    lightViewProjection_ = LightProjection(fitLow_, fitHigh_) * fitLightView_;
    return;
  }
  // Square, so texels stay square, and a little margin for the filter's reach; a quarter more
  // when it grows, so that what flies out does not grow it every frame.
  const bool grow = keepable && cameraStill;
  Vector2 from(low), to(high);
  if (grow) {
    from = glm::min(keptLow, fitLow_);
    to = glm::max(keptHigh, fitHigh_);
  } else {
    fitLightView_ = view;
  }
  const Vector2 center = (from + to) * 0.5f;
  const float half = halfSide(from, to, grow ? 1.25f : 1.0f);
  fitLow_ = center - half;
  fitHigh_ = center + half;
  fitValid_ = true;
  fitDirection_ = direction;
  fitRadius_ = radius;
  lightViewProjection_ = LightProjection(fitLow_, fitHigh_) * fitLightView_;
}

void Renderer::BuildBatches() {
  order_.resize(opaque_.size());
  for (size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<std::uint32_t>(i);
  std::sort(order_.begin(), order_.end(), [this](std::uint32_t a, std::uint32_t b) {
    const MeshDraw& x = opaque_[a];
    const MeshDraw& y = opaque_[b];
    if (x.mesh != y.mesh) return std::less<>()(x.mesh, y.mesh);
    if (x.submesh != y.submesh) return x.submesh < y.submesh;
    if (x.texture != y.texture) return std::less<>()(x.texture, y.texture);
    if (x.castsShadows != y.castsShadows) return x.castsShadows < y.castsShadows;
    return x.depth < y.depth;
  });
  const Planes view = PlanesOf(viewProjection_);
  const float floor = LowestOpaquePoint();
  const bool shadows = settings_.light.shadows;
  instances_.clear();
  batches_.clear();
  for (size_t k = 0; k < order_.size(); ++k) {
    MeshDraw& draw = opaque_[order_[k]];
    if (batches_.empty() || batches_.back().mesh != draw.mesh ||
        batches_.back().submesh != draw.submesh || batches_.back().texture != draw.texture ||
        batches_.back().castsShadows != draw.castsShadows) {
      batches_.push_back({draw.mesh, draw.texture, draw.submesh, static_cast<int>(instances_.size()), 0,
                          draw.castsShadows, static_cast<int>(k), 0});
    }
    Batch& batch = batches_.back();
    ++batch.drawCount;
    const bool casts = shadows && draw.castsShadows;
    RectsOf(draw, floor, draw.screen, casts ? &draw.reach : nullptr);
    if (!casts) draw.reach = draw.screen;
    // Out of view it may still cast a shadow into view: the shadow pass culls on its own.
    if (Outside(view, draw.sphere)) continue;
    const float farSide = draw.depth + draw.sphere.w;
    batch.drawDepth = batch.instanceCount == 0 ? farSide : std::min(batch.drawDepth, farSide);
    batch.screen = ScreenRect::Union(batch.screen, draw.screen);
    ++batch.instanceCount;
    instances_.push_back({draw.model, draw.color, Vector4(draw.unlit ? 1.0f : 0.0f, 0, 0, 0)});
  }
  stats_.drawnInstances = static_cast<int>(instances_.size());
  // Near to far, so that hidden pixels fail the depth test before they are shaded.
  batchOrder_.resize(batches_.size());
  for (size_t i = 0; i < batchOrder_.size(); ++i) batchOrder_[i] = static_cast<std::uint32_t>(i);
  std::sort(batchOrder_.begin(), batchOrder_.end(), [this](std::uint32_t a, std::uint32_t b) {
    return batches_[a].drawDepth < batches_[b].drawDepth;
  });
  // Transparent draws follow as batches of one, far to near, after the opaque ones.
  std::sort(transparent_.begin(), transparent_.end(),
            [](const MeshDraw& a, const MeshDraw& b) { return a.depth > b.depth; });
  for (const MeshDraw& draw : transparent_)
    instances_.push_back({draw.model, draw.color, Vector4(draw.unlit ? 1.0f : 0.0f, 0, 0, 0)});
  AddShadowInstances();
}

void Renderer::AddShadowInstances() {
  shadowInstancesStart_ = instances_.size();
  shadowSources_.clear();
  if (!settings_.light.shadows) return;
  const Planes light = PlanesOf(lightViewProjection_);
  // Depth alone is drawn, so the submeshes of a mesh cast as one draw where they follow each
  // other in its indices and are drawn at the same places (a fracture piece's outside and its
  // cut faces): batches sort by mesh, then submesh.
  Batch* joinable = nullptr;
  for (Batch& batch : batches_) {
    batch.shadowIndexCount = 0;
    if (!batch.castsShadows) continue;
    const SubmeshRange& range = batch.mesh->Submesh(batch.submesh);
    batch.firstShadowInstance = static_cast<int>(instances_.size());
    for (int k = batch.firstDraw; k < batch.firstDraw + batch.drawCount; ++k) {
      const MeshDraw& draw = opaque_[order_[static_cast<size_t>(k)]];
      if (Outside(light, draw.sphere)) continue;
      instances_.push_back({draw.model, Vector4(0.0f), Vector4(0.0f)});
    }
    batch.shadowInstanceCount = static_cast<int>(instances_.size()) - batch.firstShadowInstance;
    shadowSources_.push_back({batch.mesh->Serial(), batch.submesh, batch.shadowInstanceCount});
    if (joinable != nullptr && joinable->mesh == batch.mesh &&
        joinable->shadowIndexStart + joinable->shadowIndexCount == range.indexStart &&
        joinable->shadowInstanceCount == batch.shadowInstanceCount &&
        SameBytes(instances_.data() + joinable->firstShadowInstance, instances_.data() + batch.firstShadowInstance,
                  static_cast<size_t>(batch.shadowInstanceCount))) {
      joinable->shadowIndexCount += range.indexCount;
      instances_.resize(static_cast<size_t>(batch.firstShadowInstance));
      batch.shadowInstanceCount = 0;
      continue;
    }
    batch.shadowIndexStart = range.indexStart;
    batch.shadowIndexCount = range.indexCount;
    joinable = &batch;
  }
}

// Compares with what the buffer holds now, so it must run before UploadInstances replaces it.
bool Renderer::ShadowCastersAsLastFrame() const {
  const size_t count = instances_.size() - shadowInstancesStart_;
  return lightViewProjection_ == lastLightViewProjection_ && shadowSources_ == lastShadowSources_ &&
         uploaded_.size() - uploadedShadowStart_ == count &&
         SameBytes(instances_.data() + shadowInstancesStart_, uploaded_.data() + uploadedShadowStart_, count);
}

void Renderer::UploadInstances() {
  stats_.instancesUploaded = false;
  if (uploaded_.size() == instances_.size() && SameBytes(uploaded_.data(), instances_.data(), instances_.size()))
    return;
  StreamBuffer(GL_ARRAY_BUFFER, instanceBuffer_, instances_.data(),
               instances_.size() * sizeof(Instance), instanceCapacity_);
  uploaded_ = instances_;
  uploadedShadowStart_ = shadowInstancesStart_;
  stats_.instancesUploaded = true;
}

// With base instances a mesh's vertex array keeps pointing at the start of the instance buffer
// (the buffer is refilled in place, never renamed), so a draw changes no vertex layout: on a
// software rasteriser a changed layout is validated again at every draw.
int Renderer::BindInstances(const GpuMesh& mesh, int firstInstance) const {
  glBindVertexArray(mesh.VertexArray());
  if (baseInstances_) {
    if (mesh.InstanceLayout() != instanceLayout_) {
      PointInstanceAttributes(0);
      mesh.SetInstanceLayout(instanceLayout_);
    }
    return firstInstance;
  }
  PointInstanceAttributes(static_cast<size_t>(firstInstance) * sizeof(Instance));
  mesh.SetInstanceLayout(0);
  return 0;
}

void Renderer::PointInstanceAttributes(size_t base) const {
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  for (int column = 0; column < 4; ++column) {
    const GLuint location = static_cast<GLuint>(3 + column);
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          Offset(base + sizeof(Vector4) * static_cast<size_t>(column)));
    glVertexAttribDivisor(location, 1);
  }
  glEnableVertexAttribArray(7);
  glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                        Offset(base + offsetof(Instance, color)));
  glVertexAttribDivisor(7, 1);
  glEnableVertexAttribArray(8);
  glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                        Offset(base + offsetof(Instance, flags)));
  glVertexAttribDivisor(8, 1);
}

void Renderer::DrawInstances(const SubmeshRange& range, int count, int baseInstance) const {
  const auto indexCount = static_cast<GLsizei>(range.indexCount);
  void* const first = Offset(range.indexStart * sizeof(std::uint32_t));
  if (baseInstances_) {
    glDrawElementsInstancedBaseInstance(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, first, count,
                                        static_cast<GLuint>(baseInstance));
  } else {
    glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, first, count);
  }
}

// A software rasteriser starts on what was queued only when it is flushed: a flush after each
// quarter of the batches lets its threads shade while this one sets up the rest.
int Renderer::DrawBatches(int shadowShares, int firstShare, int lastShare) {
  const bool shadowPass = shadowShares > 0;
  const size_t flushEvery = batchOrder_.size() / 4 + 1;
  size_t drawn = 0;
  int instances = 0;
  for (const std::uint32_t index : batchOrder_) {
    const Batch& batch = batches_[index];
    if (++drawn % flushEvery == 0) glFlush();
    if (shadowPass) {
      if (!batch.castsShadows) continue;
      const int share = static_cast<int>(batch.mesh->Serial() % static_cast<std::uint64_t>(shadowShares));
      if (share < firstShare || share > lastShare) continue;
    }
    const int count = shadowPass ? batch.shadowInstanceCount : batch.instanceCount;
    if (count == 0) continue;
    // Drawn in parts, a part leaves out what lies wholly outside it.
    if (!shadowPass && ScreenRect::Intersection(batch.screen, region_).Empty()) continue;
    const int base = BindInstances(*batch.mesh, shadowPass ? batch.firstShadowInstance : batch.firstInstance);
    if (!shadowPass) {
      Lit(batch.texture).Use();
      glActiveTexture(GL_TEXTURE1);
      glBindTexture(GL_TEXTURE_2D, batch.texture != nullptr ? batch.texture->GpuHandle() : whiteTexture_);
    }
    const SubmeshRange range =
        shadowPass ? SubmeshRange{batch.shadowIndexStart, batch.shadowIndexCount} : batch.mesh->Submesh(batch.submesh);
    DrawInstances(range, count, base);
    ++stats_.instancedCalls;
    instances += count;
    CountDraw(static_cast<std::int64_t>(range.indexCount / 3) * count);
  }
  return instances;
}

// The next map is drawn into the texture not looked up, its casters' shares over the frames
// shadowRefreshFrames gives, all with the light matrix of its first frame; once whole it is
// looked up instead. A share is a set of whole meshes (serial modulo the frame count), the same
// every frame, so no caster is left out of a map or drawn twice while its batches change. The
// first map, with none to look up meanwhile, is drawn whole at once.
void Renderer::RenderShadowMap(bool castersAsLastFrame) {
  // Without shadows the lit pass never reads the map.
  if (!settings_.light.shadows) {
    shadowMapValid_ = false;
    nextMapShares_ = 0;
    return;
  }
  const int shares = std::max(1, settings_.light.shadowRefreshFrames);
  if (nextMapShares_ >= shares) nextMapShares_ = 0;  // fewer shares asked since: start again
  if (!castersAsLastFrame) {
    shadowMapBehind_ = true;
    movedWhileDrawingNext_ = movedWhileDrawingNext_ || nextMapShares_ > 0;
  }
  if (nextMapShares_ == 0 && shadowMapValid_ && !shadowMapBehind_) {
    stats_.shadowMapReused = true;
    return;
  }
  const int next = 1 - lookedUpMap_;
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_[next]);
  glViewport(0, 0, shadowMapSize_, shadowMapSize_);
  if (nextMapShares_ == 0) {
    glClear(GL_DEPTH_BUFFER_BIT);
    nextLightViewProjection_ = lightViewProjection_;
    movedWhileDrawingNext_ = false;
  }
  glEnable(GL_SCISSOR_TEST);
  glScissor(1, 1, shadowMapSize_ - 2, shadowMapSize_ - 2);
  depth_.Use();
  Shader::Set(depth_.Location("uViewProjection"), nextLightViewProjection_);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.0f, 2.0f);
  // The faces turned away from the light go into the map: a lit face is then compared with the
  // far side of its own object, never with itself, so lit walls show no acne stripes, and only
  // half the triangles are rasterised. An open mesh seen from its front (a ground plane under
  // the sun) casts nothing, which is right for ground and floors.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_FRONT);
  const int lastShare = shadowMapValid_ ? nextMapShares_ : shares - 1;
  stats_.shadowInstances = DrawBatches(shares, nextMapShares_, lastShare);
  glCullFace(GL_BACK);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_SCISSOR_TEST);
  nextMapShares_ = lastShare + 1;
  if (nextMapShares_ == shares) FinishShadowMap();
}

// The whole next map is looked up from now on; it shows the casters as they are now unless one
// moved after its first share was drawn.
void Renderer::FinishShadowMap() {
  lookedUpMap_ = 1 - lookedUpMap_;
  drawnLightViewProjection_ = nextLightViewProjection_;
  shadowMapValid_ = true;
  shadowMapBehind_ = movedWhileDrawingNext_;
  nextMapShares_ = 0;
  stats_.shadowMapSwapped = true;
}

// The sky's gradient reaches its plain ground colour this far below the horizon (the sine of the
// view ray's angle; the sky shader blends over -up * 8).
constexpr float kSkyGroundBlend = 0.125f;

int Renderer::SkyBandBottom(const Vector3& forward, const Vector3& right, const Vector3& up) const {
  // Rays are linear across the screen; a few per row from the bottom up, with some slack, find
  // the lowest row where one is less than the blend below the horizon.
  constexpr int kStep = 4;
  for (int row = 0; row < height_; row += kStep) {
    const float y = (static_cast<float>(row + kStep) / static_cast<float>(height_)) * 2.0f - 1.0f;
    for (const float x : {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f}) {
      const Vector3 ray = forward + right * x + up * std::min(y, 1.0f);
      if (ray.y > -(kSkyGroundBlend + 0.01f) * glm::length(ray)) return std::max(0, row - 2 * kStep);
    }
  }
  return height_;
}

void Renderer::RenderSky() {
  const CameraView& camera = settings_.camera;
  const float halfHeight = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
  const float halfWidth = halfHeight * static_cast<float>(width_) / static_cast<float>(height_);
  const Vector3 forward = camera.rotation * kForward;
  const Vector3 right = camera.rotation * kRight * halfWidth;
  const Vector3 up = camera.rotation * kUp * halfHeight;
  // Below the band the sky is its plain ground colour, which the clear already left there.
  const int bottom = SkyBandBottom(forward, right, up);
  if (bottom >= height_) return;
  sky_.Use();
  Shader::Set(sky_.Location("uRayForward"), forward);
  Shader::Set(sky_.Location("uRayRight"), right);
  Shader::Set(sky_.Location("uRayUp"), up);
  Shader::Set(sky_.Location("uSkyTop"), settings_.environment.skyTop);
  Shader::Set(sky_.Location("uSkyHorizon"), settings_.environment.skyHorizon);
  Shader::Set(sky_.Location("uGround"), settings_.environment.groundColor);
  // Drawn after the opaque pass at the far plane: the depth test leaves it only the pixels that
  // nothing covers, so it is shaded once per visible sky pixel.
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  const ScreenRect band = ScreenRect::Intersection(region_, {0, bottom, width_, height_});
  if (!band.Empty()) {
    glScissor(band.x0, band.y0, band.x1 - band.x0, band.y1 - band.y0);
    glBindVertexArray(emptyVertexArray_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    CountDraw(1);
    glScissor(region_.x0, region_.y0, region_.x1 - region_.x0, region_.y1 - region_.y0);
  }
  glDepthMask(GL_TRUE);
}

void Renderer::PrepareSkyImage() {
  const Environment& environment = settings_.environment;
  const Quaternion& turn = settings_.camera.rotation;
  const float words[16] = {static_cast<float>(width_), static_cast<float>(height_), turn.w, turn.x, turn.y, turn.z,
                           settings_.camera.fieldOfView, environment.skyTop.r, environment.skyTop.g,
                           environment.skyTop.b, environment.skyHorizon.r, environment.skyHorizon.g,
                           environment.skyHorizon.b, environment.groundColor.r, environment.groundColor.g,
                           environment.groundColor.b};
  const std::uint64_t key = HashBytes(words, sizeof words) | 1u;  // never 0, which stands for no image
  const bool still = key == skyKey_;
  skyKey_ = key;
  skyFromImage_ = still;
  if (!still || key == skyImageKey_) return;
  // The whole background, as a frame's clear and sky pass leave it where nothing covers it.
  BeginPass(RenderPass::Sky);
  skyImage_.Resize(width_, height_);
  skyImage_.Bind();
  region_ = ScreenRect::Whole(width_, height_);  // each part sets its own after
  SetDepthState();
  glDisable(GL_BLEND);
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, width_, height_);
  glClearColor(environment.groundColor.r, environment.groundColor.g, environment.groundColor.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  RenderSky();
  glDisable(GL_SCISSOR_TEST);
  skyImageKey_ = key;
  EndPass();
}

void Renderer::SetLitUniforms(const Shader& lit) const {
  lit.Use();
  const Environment& environment = settings_.environment;
  Shader::Set(lit.Location("uViewProjection"), viewProjection_);
  Shader::Set(lit.Location("uLightViewProjection"), drawnLightViewProjection_);
  Shader::Set(lit.Location("uCameraPosition"), settings_.camera.position);
  Shader::Set(lit.Location("uToLight"), -glm::normalize(settings_.light.direction));
  Shader::Set(lit.Location("uLightColor"), settings_.light.color * settings_.light.intensity);
  Shader::Set(lit.Location("uAmbientSky"), environment.ambientSky);
  Shader::Set(lit.Location("uAmbientGround"), environment.ambientGround);
  Shader::Set(lit.Location("uFogColor"), environment.fogColor);
  Shader::Set(lit.Location("uFogScale"), environment.fogDensity * environment.fogDensity * 1.4426950f);
  Shader::Set(lit.Location("uShadowsOff"), settings_.light.shadows ? 0.0f : 1.0f);
  Shader::Set(lit.Location("uShadowMap"), 0);
  Shader::Set(lit.Location("uTexture"), 1);
}

void Renderer::RenderOpaque() {
  SetLitUniforms(lit_);
  SetLitUniforms(litPlain_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_[lookedUpMap_]);
  glEnable(GL_CULL_FACE);
  DrawBatches();
  glFlush();  // shaded while the sky, the effects and the overlays are queued
}

void Renderer::RenderTransparent() {
  if (transparent_.empty()) return;
  // The sky and decal passes bind programs and textures of their own; the lit programs keep the
  // uniforms the opaque pass gave them, so only the bindings are made again.
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_[lookedUpMap_]);
  glEnable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  const int first = static_cast<int>(shadowInstancesStart_ - transparent_.size());
  for (size_t i = 0; i < transparent_.size(); ++i) {
    const MeshDraw& draw = transparent_[i];
    Lit(draw.texture).Use();
    const int base = BindInstances(*draw.mesh, first + static_cast<int>(i));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, draw.texture != nullptr ? draw.texture->GpuHandle() : whiteTexture_);
    const SubmeshRange& range = draw.mesh->Submesh(draw.submesh);
    DrawInstances(range, 1, base);
    CountDraw(range.indexCount / 3);
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void Renderer::RenderDecals() {
  if (decals_.empty()) return;
  StreamBuffer(GL_ARRAY_BUFFER, decalBuffer_, decals_.data(), decals_.size() * sizeof(DecalInstance),
               decalCapacity_);
  decal_.Use();
  Shader::Set(decal_.Location("uViewProjection"), viewProjection_);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-2.0f, -4.0f);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(decalArray_);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(decals_.size()));
  CountDraw(2 * static_cast<std::int64_t>(decals_.size()));
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

// Once a frame, before its parts are drawn: the corners of every particle, and indices for them.
void Renderer::UploadParticles() {
  if (particles_.empty()) return;
  particleCorners_.clear();
  for (const ParticleInstance& particle : particles_) particleCorners_.insert(particleCorners_.end(), 4, particle);
  glBindVertexArray(particleArray_);
  StreamBuffer(GL_ARRAY_BUFFER, particleBuffer_, particleCorners_.data(),
               particleCorners_.size() * sizeof(ParticleInstance), particleCapacity_);
  if (particles_.size() > particleQuadsIndexed_) {
    particleQuadsIndexed_ = std::max(particles_.size(), 2 * particleQuadsIndexed_);
    std::vector<std::uint32_t> indices;  // only while the most particles so far grows
    indices.reserve(6 * particleQuadsIndexed_);
    for (std::uint32_t quad = 0; quad < particleQuadsIndexed_; ++quad)
      for (const std::uint32_t corner : {0u, 1u, 2u, 2u, 1u, 3u}) indices.push_back(4 * quad + corner);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
  }
  glBindVertexArray(0);
}

void Renderer::RenderParticles() {
  if (particles_.empty()) return;
  particle_.Use();
  Shader::Set(particle_.Location("uViewProjection"), viewProjection_);
  Shader::Set(particle_.Location("uCameraRight"), settings_.camera.rotation * kRight);
  Shader::Set(particle_.Location("uCameraUp"), settings_.camera.rotation * kUp);
  const int shapeLocation = particle_.Location("uShape");
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(particleArray_);
  for (const ParticleBatch& batch : particleBatches_) {
    glBlendFunc(GL_SRC_ALPHA, batch.blend == ParticleBlend::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    Shader::Set(shapeLocation, batch.shape == ParticleShape::Disc ? 0 : 1);
    // The base vertex is a multiple of four, so gl_VertexID & 3 stays the corner.
    glDrawElementsBaseVertex(GL_TRIANGLES, 6 * batch.count, GL_UNSIGNED_INT, nullptr, 4 * batch.first);
    CountDraw(2 * static_cast<std::int64_t>(batch.count));
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void Renderer::RenderLines() {
  if (lines_.empty()) return;
  StreamBuffer(GL_ARRAY_BUFFER, lineBuffer_, lines_.data(), lines_.size() * sizeof(LineVertex),
               lineCapacity_);
  line_.Use();
  Shader::Set(line_.Location("uViewProjection"), viewProjection_);
  glBindVertexArray(lineArray_);
  glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lines_.size()));
  CountDraw(static_cast<std::int64_t>(lines_.size() / 2));
}

// The box clipped to the space in front of the eye: its corners there, and where its edges
// cross into it. Nothing of a box wholly behind the eye shows.
ScreenRect Renderer::RectOf(const Vector3& low, const Vector3& high) const {
  constexpr float kNear = 1e-3f;
  Vector4 clip[8];
  for (int corner = 0; corner < 8; ++corner) {
    const Vector3 at((corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y, (corner & 4) ? high.z : low.z);
    clip[corner] = viewProjection_ * Vector4(at, 1.0f);
  }
  Vector2 least(2.0f), most(-2.0f);
  const auto include = [&](const Vector4& c) {
    const Vector2 ndc = glm::clamp(Vector2(c) / c.w, Vector2(-2.0f), Vector2(2.0f));
    least = glm::min(least, ndc);
    most = glm::max(most, ndc);
  };
  for (int corner = 0; corner < 8; ++corner) {
    if (clip[corner].w > kNear) include(clip[corner]);
    for (const int axis : {1, 2, 4}) {  // each edge once, from its lower corner
      if ((corner & axis) != 0) continue;
      const Vector4 &a = clip[corner], &b = clip[corner | axis];
      if ((a.w > kNear) == (b.w > kNear)) continue;
      include(a + (b - a) * ((kNear - a.w) / (b.w - a.w)));
    }
  }
  return least.x > most.x ? ScreenRect{} : PixelRect(least, most);
}

// In clip space a point of the ball is the centre's position plus an offset whose x is at most
// radius * |row x| (likewise y and w; the rows' lengths are worked out once a frame): each coordinate of the image lies between the quotients
// of those ranges' ends. A ball reaching behind the eye is left to its box.
ScreenRect Renderer::RectOfBall(const Vector3& centre, float radius) const {
  const Vector4 clip = viewProjection_ * Vector4(centre, 1.0f);
  const auto reach = [&](int row) { return radius * clipRowLengths_[row]; };
  const float depthReach = reach(3);
  const float nearW = clip.w - depthReach, farW = clip.w + depthReach;
  if (!(nearW > 1e-3f)) return RectOf(centre - Vector3(radius), centre + Vector3(radius));
  Vector2 least, most;
  for (int axis = 0; axis < 2; ++axis) {
    const float r = reach(axis), low = clip[axis] - r, high = clip[axis] + r;
    least[axis] = std::max(-2.0f, std::min(low / nearW, low / farW));
    most[axis] = std::min(2.0f, std::max(high / nearW, high / farW));
  }
  return PixelRect(least, most);
}

// A pixel of slack on each side for the rasteriser's rounding.
ScreenRect Renderer::PixelRect(const Vector2& least, const Vector2& most) const {
  const auto pixel = [](float ndc, int size) { return (ndc * 0.5f + 0.5f) * static_cast<float>(size); };
  return {static_cast<int>(std::floor(pixel(least.x, width_))) - 1,
          static_cast<int>(std::floor(pixel(least.y, height_))) - 1,
          static_cast<int>(std::ceil(pixel(most.x, width_))) + 1,
          static_cast<int>(std::ceil(pixel(most.y, height_))) + 1};
}

// The corners of the mesh's box as placed (tighter than its sphere for long or flat things),
// and for a shadow the same corners moved along the light down to the lowest thing that can
// receive it. Where some lie behind the eye, the box round them all is clipped instead.
//
// Placing and projecting are linear: a corner is the middle plus or minus each half axis, in
// the world and in clip space alike, so five products stand for sixteen corners' (and a sixth
// for their shadows).
void Renderer::RectsOf(const MeshDraw& draw, float floor, ScreenRect& screen, ScreenRect* shadow) const {
  const Bounds& bounds = draw.mesh->LocalBounds();
  const Vector3 middle(draw.model * Vector4(bounds.center, 1.0f));
  const Vector3 axes[3] = {Vector3(draw.model[0]) * bounds.extents.x, Vector3(draw.model[1]) * bounds.extents.y,
                           Vector3(draw.model[2]) * bounds.extents.z};
  const Vector3 reach = glm::abs(axes[0]) + glm::abs(axes[1]) + glm::abs(axes[2]);
  Vector4 clip[8];
  const Vector4 clipMiddle = viewProjection_ * Vector4(middle, 1.0f);
  Vector4 clipAxes[3];
  for (int axis = 0; axis < 3; ++axis) clipAxes[axis] = viewProjection_ * Vector4(axes[axis], 0.0f);
  for (int corner = 0; corner < 8; ++corner)
    clip[corner] = clipMiddle + ((corner & 1) ? clipAxes[0] : -clipAxes[0]) + ((corner & 2) ? clipAxes[1] : -clipAxes[1]) +
                   ((corner & 4) ? clipAxes[2] : -clipAxes[2]);
  const Vector3 low = middle - reach, high = middle + reach;
  Vector2 least(2.0f), most(-2.0f);
  // Adds the corners moved by `along` (clip space); false if one lies behind the eye.
  const auto include = [&](const Vector4& along) {
    for (const Vector4& corner : clip) {
      const Vector4 point = corner + along;
      if (!(point.w > 1e-3f)) return false;
      const Vector2 ndc = glm::clamp(Vector2(point) / point.w, Vector2(-2.0f), Vector2(2.0f));
      least = glm::min(least, ndc);
      most = glm::max(most, ndc);
    }
    return true;
  };
  const bool inFront = include(Vector4(0.0f));
  screen = inFront ? PixelRect(least, most) : RectOf(low, high);
  if (shadow == nullptr) return;
  const Vector3 direction = glm::normalize(settings_.light.direction);
  if (!(direction.y < -0.05f)) {
    *shadow = ScreenRect::Whole(width_, height_);
    return;
  }
  const Vector3 along = direction * (std::max(0.0f, high.y - floor) / -direction.y);
  if (inFront && include(viewProjection_ * Vector4(along, 0.0f))) {
    *shadow = PixelRect(least, most);
  } else {
    *shadow = RectOf(glm::min(low, low + along), glm::max(high, high + along));
  }
}

float Renderer::LowestOpaquePoint() const {
  // A sphere round a wide flat ground would reach far below it: the boxes are tighter.
  float floor = std::numeric_limits<float>::max();
  for (const MeshDraw& draw : opaque_) {
    const Bounds& bounds = draw.mesh->LocalBounds();
    const Matrix4x4& m = draw.model;
    const float middle = (m * Vector4(bounds.center, 1.0f)).y;
    const float reach = std::abs(m[0][1]) * bounds.extents.x + std::abs(m[1][1]) * bounds.extents.y +
                        std::abs(m[2][1]) * bounds.extents.z;
    floor = std::min(floor, middle - reach);
  }
  return floor;
}

// Each draw's key holds everything its pixels depend on besides the view (the view key).
void Renderer::AddDrawChanges() {
  const auto key = [](const MeshDraw& draw, std::uint64_t seed) {
    const std::uint64_t words[4] = {draw.mesh->Serial(), reinterpret_cast<std::uintptr_t>(draw.texture),
                                    static_cast<std::uint64_t>(draw.submesh),
                                    (draw.castsShadows ? 1u : 0u) | (draw.unlit ? 2u : 0u)};
    std::uint64_t h = HashBytes(words, sizeof words, seed);
    h = HashBytes(&draw.model, sizeof draw.model, h);
    return HashBytes(&draw.color, sizeof draw.color, h);
  };
  for (const MeshDraw& draw : opaque_) changes_.Add(key(draw, 1), draw.reach);
  for (const MeshDraw& draw : transparent_) {
    ScreenRect screen;
    RectsOf(draw, 0.0f, screen, nullptr);
    changes_.Add(key(draw, 2), screen);
  }
  for (const DecalInstance& decal : decals_) {
    // The quad turns about y: its corners stay within half its diagonal of the middle.
    const Vector3 reach(decal.size * 0.71f, 0.05f, decal.size * 0.71f);
    changes_.Add(HashBytes(&decal, sizeof decal, 3), RectOf(decal.position - reach, decal.position + reach));
  }
  // In runs of neighbours: a batch's box (a smoke trail from the launcher to the blast, say)
  // would cover far more of the image than its particles do, and one item a particle would make
  // thousands. An emitter's particles lie in order, so a run goes on while its rectangle stays
  // within twice the pixels of its particles'.
  for (const ParticleBatch& batch : particleBatches_) {
    const std::uint64_t style = static_cast<std::uint64_t>(batch.blend) * 2 + static_cast<std::uint64_t>(batch.shape);
    int first = batch.first;
    ScreenRect run;
    long long pixels = 0;
    const auto endRun = [&](int end) {
      const size_t bytes = static_cast<size_t>(end - first) * sizeof(ParticleInstance);
      if (end > first) changes_.Add(HashBytes(particles_.data() + first, bytes, 4 + style), run);
    };
    for (int i = batch.first; i < batch.first + batch.count; ++i) {
      const ParticleInstance& particle = particles_[static_cast<size_t>(i)];
      // A billboard's corners lie within half its diagonal of its middle, however it faces.
      const ScreenRect rect = RectOfBall(particle.position, particle.size * 0.71f);
      const ScreenRect joined = ScreenRect::Union(run, rect);
      if (i > first && joined.Area() > 2 * (pixels + rect.Area())) {
        endRun(i);
        first = i;
        run = rect;
        pixels = rect.Area();
      } else {
        run = joined;
        pixels += rect.Area();
      }
    }
    endRun(batch.first + batch.count);
  }
  // Debug lines and the cut-plane tool are drawn while looking for something: drawn whole.
  if (!lines_.empty() || !cutPlanes_.empty()) changes_.MarkAll();
}

// The view key covers what every pixel depends on: the target's size, the camera, the light,
// the sky and fog, and the shadow map looked up. Any change of it draws the whole image, as
// does a target that holds another renderer's frame (or none).
ScreenRect Renderer::RegionToRedraw(const RenderTarget& target) {
  const platform::LightView& light = settings_.light;
  const float lightWords[8] = {light.direction.x, light.direction.y, light.direction.z, light.color.r,
                               light.color.g, light.color.b, light.intensity, light.shadows ? 1.0f : 0.0f};
  const int sizes[3] = {width_, height_, shadowMapValid_ ? 1 : 0};
  std::uint64_t view = HashBytes(sizes, sizeof sizes);
  view = HashBytes(&viewProjection_, sizeof viewProjection_, view);
  view = HashBytes(&settings_.camera.position, sizeof settings_.camera.position, view);
  view = HashBytes(lightWords, sizeof lightWords, view);
  view = HashBytes(&settings_.environment, sizeof settings_.environment, view);
  if (light.shadows) view = HashBytes(&drawnLightViewProjection_, sizeof drawnLightViewProjection_, view);
  if (!partialRedraw_ || view != viewKey_ || contentMark_ == 0 || target.ContentMark() != contentMark_)
    changes_.MarkAll();
  viewKey_ = view;
  AddDrawChanges();
  // A caster's shadow can trail it by the frames a map is drawn over, and one more while the
  // next map begins: its old places stay marked that long.
  const int trail = light.shadows ? std::max(1, light.shadowRefreshFrames) + 2 : 1;
  // A part of its own costs about the pixel work of a twelfth of the image in setting up and
  // submitting its draws again: on the software rasteriser a whole burst frame drawn as eight
  // strips took 0.65 ms a strip more than drawn as one, against about 7.5 ms for its pixels.
  const long long partCost = static_cast<long long>(width_) * height_ / 12;
  stats_.redrawn = changes_.Finish(width_, height_, trail, partCost);
  stats_.redrawnParts = static_cast<int>(changes_.Parts().size());
  stats_.redrawnPixels = changes_.PartsArea();
  return stats_.redrawn;
}

void Renderer::SetDepthState() {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glFrontFace(GL_CW);  // the world is left-handed: front faces run clockwise on screen
  glCullFace(GL_BACK);
}

void Renderer::EndFrame(RenderTarget& target) {
  FitShadowToCasters();
  BuildBatches();
  const bool castersAsLastFrame = ShadowCastersAsLastFrame();
  UploadInstances();
  for (RenderOverlay* overlay : overlays_) overlay->PrepareOverlay(target.Width(), target.Height(), changes_);
  EndPass();
  SetDepthState();
  BeginPass(RenderPass::Shadow);
  RenderShadowMap(castersAsLastFrame);
  lastShadowSources_ = shadowSources_;
  lastLightViewProjection_ = lightViewProjection_;
  EndPass();

  RegionToRedraw(target);
  if (!changes_.Parts().empty()) {
    PrepareSkyImage();
    UploadParticles();
    // Depth is cleared whole, once: the driver clears a whole buffer tile by tile, but one
    // inside a scissor by drawing over it (5% of the work of a burst's frames). Where parts
    // overlap, the depth the part before left is what this part draws there again, as each
    // draws everything that reaches it.
    target.Bind();
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  for (const ScreenRect& part : changes_.Parts()) DrawColourPasses(target, part);
  glBindVertexArray(0);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  contentMark_ = NextContentMark();
  target.SetContentMark(contentMark_);
}

// Everything but the shadow map, inside `region`; the rest of the target keeps the last frame.
void Renderer::DrawColourPasses(RenderTarget& target, const ScreenRect& region) {
  region_ = region;
  BeginPass(RenderPass::Opaque);  // the clear is counted with the opaque pass
  // The last part, and its overlays, left the state of their own.
  SetDepthState();
  glDisable(GL_BLEND);
  target.Bind();
  if (skyFromImage_) {
    glDisable(GL_SCISSOR_TEST);
    skyImage_.CopyColorTo(target, region.x0, region.y0, region.x1, region.y1);
  }
  glEnable(GL_SCISSOR_TEST);
  glScissor(region.x0, region.y0, region.x1 - region.x0, region.y1 - region.y0);
  if (!skyFromImage_) {
    // What nobody covers below the sky's band is its plain ground colour.
    const Vector3& ground = settings_.environment.groundColor;
    glClearColor(ground.r, ground.g, ground.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  RenderOpaque();
  EndPass();
  const auto pass = [this](RenderPass which, void (Renderer::*draw)()) {
    BeginPass(which);
    (this->*draw)();
    EndPass();
  };
  pass(RenderPass::CutPlanes, &Renderer::RenderCutPlanes);
  if (!skyFromImage_) pass(RenderPass::Sky, &Renderer::RenderSky);
  pass(RenderPass::Decals, &Renderer::RenderDecals);
  pass(RenderPass::Transparent, &Renderer::RenderTransparent);
  pass(RenderPass::Particles, &Renderer::RenderParticles);
  pass(RenderPass::Lines, &Renderer::RenderLines);
  glBindVertexArray(0);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_SCISSOR_TEST);
  BeginPass(RenderPass::Overlays);
  for (RenderOverlay* overlay : overlays_) overlay->DrawOverlay(target.Width(), target.Height(), region);
  EndPass();
}

}  // namespace platform
