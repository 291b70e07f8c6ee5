#include "platform/render/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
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

}  // namespace

Renderer::~Renderer() {
  const unsigned buffers[] = {instanceBuffer_, particleBuffer_, decalBuffer_, lineBuffer_};
  for (unsigned buffer : buffers)
    if (buffer != 0) glDeleteBuffers(1, &buffer);
  const unsigned arrays[] = {emptyVertexArray_, particleArray_, decalArray_, lineArray_};
  for (unsigned array : arrays)
    if (array != 0) glDeleteVertexArrays(1, &array);
  if (shadowFramebuffer_ != 0) glDeleteFramebuffers(1, &shadowFramebuffer_);
  if (shadowTexture_ != 0) glDeleteTextures(1, &shadowTexture_);
  if (whiteTexture_ != 0) glDeleteTextures(1, &whiteTexture_);
}

bool Renderer::Initialize(std::string& error, int shadowMapSize) {
  if (epoxy_gl_version() < 33) {
    error = "renderer: OpenGL 3.3 is needed, the context offers " +
            std::to_string(epoxy_gl_version() / 10) + "." + std::to_string(epoxy_gl_version() % 10);
    return false;
  }
  if (!lit_.Build("lit", shaders::kLitVertex, shaders::kLitFragment, error) ||
      !depth_.Build("shadow depth", shaders::kDepthVertex, shaders::kDepthFragment, error) ||
      !sky_.Build("sky", shaders::kSkyVertex, shaders::kSkyFragment, error) ||
      !particle_.Build("particle", shaders::kParticleVertex, shaders::kParticleFragment, error) ||
      !decal_.Build("decal", shaders::kDecalVertex, shaders::kDecalFragment, error) ||
      !line_.Build("line", shaders::kLineVertex, shaders::kLineFragment, error))
    return false;

  opaque_.reserve(kInitialInstances);
  order_.reserve(kInitialInstances);
  instances_.reserve(kInitialInstances);
  batches_.reserve(256);
  transparent_.reserve(256);
  particles_.reserve(kInitialParticles);
  particleBatches_.reserve(64);
  decals_.reserve(kInitialDecals);
  lines_.reserve(kInitialLineVertices);

  glGenBuffers(1, &instanceBuffer_);
  glGenVertexArrays(1, &emptyVertexArray_);

  glGenVertexArrays(1, &particleArray_);
  glGenBuffers(1, &particleBuffer_);
  glBindVertexArray(particleArray_);
  glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), Offset(0));
  glVertexAttribDivisor(0, 1);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                        Offset(offsetof(ParticleInstance, color)));
  glVertexAttribDivisor(1, 1);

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
  glGenTextures(1, &shadowTexture_);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowMapSize, shadowMapSize, 0,
               GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFramebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    error = "renderer: the shadow map framebuffer is incomplete";
    return false;
  }

  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTexture_);
  glBindTexture(GL_TEXTURE_2D, whiteTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return true;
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
  lightViewProjection_ = LightViewProjection();
  opaque_.clear();
  transparent_.clear();
  particles_.clear();
  particleBatches_.clear();
  decals_.clear();
  lines_.clear();
  stats_ = RenderStats();
}

void Renderer::DrawMesh(const GpuMesh& mesh, int submesh, const Material& material,
                        const Matrix4x4& model, bool castShadows) {
  if (submesh < 0 || submesh >= mesh.SubmeshCount() || mesh.Submesh(submesh).indexCount == 0)
    return;
  const MeshDraw draw{&mesh,   material.texture.get(),
                      model,   material.color,
                      submesh, material.castsShadows && castShadows,
                      material.unlit};
  (material.IsTransparent() ? transparent_ : opaque_).push_back(draw);
  ++stats_.meshDraws;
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
  if (std::find(overlays_.begin(), overlays_.end(), overlay) == overlays_.end())
    overlays_.push_back(overlay);
}

void Renderer::RemoveOverlay(RenderOverlay* overlay) {
  overlays_.erase(std::remove(overlays_.begin(), overlays_.end(), overlay), overlays_.end());
}

Matrix4x4 Renderer::LightViewProjection() const {
  const Vector3 direction = glm::normalize(settings_.light.direction);
  const float radius = settings_.shadowRadius;
  const Vector3 eye = settings_.shadowCenter - direction * radius * 2.0f;
  const Vector3 up = std::abs(direction.y) > 0.99f ? kForward : kUp;
  const Matrix4x4 view = glm::lookAtLH(eye, settings_.shadowCenter, up);
  const Matrix4x4 projection = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, radius * 4.0f);
  return projection * view;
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
    return x.castsShadows < y.castsShadows;
  });
  instances_.clear();
  batches_.clear();
  for (std::uint32_t index : order_) {
    const MeshDraw& draw = opaque_[index];
    if (batches_.empty() || batches_.back().mesh != draw.mesh ||
        batches_.back().submesh != draw.submesh || batches_.back().texture != draw.texture ||
        batches_.back().castsShadows != draw.castsShadows) {
      batches_.push_back({draw.mesh, draw.texture, draw.submesh,
                          static_cast<int>(instances_.size()), 0, draw.castsShadows});
    }
    ++batches_.back().instanceCount;
    instances_.push_back({draw.model, draw.color, Vector4(draw.unlit ? 1.0f : 0.0f, 0, 0, 0)});
  }
  // Transparent draws follow as batches of one, far to near, after the opaque ones.
  const Vector3 eye = settings_.camera.position;
  std::sort(transparent_.begin(), transparent_.end(), [&eye](const MeshDraw& a, const MeshDraw& b) {
    return glm::length(Vector3(a.model[3]) - eye) > glm::length(Vector3(b.model[3]) - eye);
  });
  for (const MeshDraw& draw : transparent_)
    instances_.push_back({draw.model, draw.color, Vector4(draw.unlit ? 1.0f : 0.0f, 0, 0, 0)});
}

void Renderer::UploadInstances() {
  StreamBuffer(GL_ARRAY_BUFFER, instanceBuffer_, instances_.data(),
               instances_.size() * sizeof(Instance), instanceCapacity_);
}

void Renderer::BindInstances(const Batch& batch) const {
  glBindVertexArray(batch.mesh->VertexArray());
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  // GL 3.3 has no base instance, so the per-instance attributes are re-pointed at the batch.
  const size_t base = static_cast<size_t>(batch.firstInstance) * sizeof(Instance);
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

void Renderer::DrawBatches(bool shadowPass) const {
  for (const Batch& batch : batches_) {
    if (shadowPass && !batch.castsShadows) continue;
    BindInstances(batch);
    if (!shadowPass) {
      glActiveTexture(GL_TEXTURE1);
      glBindTexture(GL_TEXTURE_2D, batch.texture != nullptr ? batch.texture->GpuHandle() : whiteTexture_);
    }
    const SubmeshRange& range = batch.mesh->Submesh(batch.submesh);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(range.indexCount), GL_UNSIGNED_INT,
                            Offset(range.indexStart * sizeof(std::uint32_t)), batch.instanceCount);
  }
}

void Renderer::RenderShadowMap() {
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glViewport(0, 0, shadowMapSize_, shadowMapSize_);
  glClear(GL_DEPTH_BUFFER_BIT);
  if (!settings_.light.shadows) return;
  depth_.Use();
  Shader::Set(depth_.Location("uViewProjection"), lightViewProjection_);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  // Both faces go into the map, so thin open meshes (a ground plane) still cast.
  glDisable(GL_CULL_FACE);
  DrawBatches(true);
  glDisable(GL_POLYGON_OFFSET_FILL);
  for (const Batch& batch : batches_)
    if (batch.castsShadows) ++stats_.instancedCalls;
}

void Renderer::RenderSky() const {
  sky_.Use();
  Shader::Set(sky_.Location("uInverseViewProjection"), glm::inverse(viewProjection_));
  Shader::Set(sky_.Location("uSkyTop"), settings_.environment.skyTop);
  Shader::Set(sky_.Location("uSkyHorizon"), settings_.environment.skyHorizon);
  Shader::Set(sky_.Location("uGround"), settings_.environment.groundColor);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glBindVertexArray(emptyVertexArray_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
}

void Renderer::RenderOpaque() const {
  lit_.Use();
  const Environment& environment = settings_.environment;
  Shader::Set(lit_.Location("uViewProjection"), viewProjection_);
  Shader::Set(lit_.Location("uLightViewProjection"), lightViewProjection_);
  Shader::Set(lit_.Location("uCameraPosition"), settings_.camera.position);
  Shader::Set(lit_.Location("uToLight"), -glm::normalize(settings_.light.direction));
  Shader::Set(lit_.Location("uLightColor"), settings_.light.color * settings_.light.intensity);
  Shader::Set(lit_.Location("uAmbientSky"), environment.ambientSky);
  Shader::Set(lit_.Location("uAmbientGround"), environment.ambientGround);
  Shader::Set(lit_.Location("uFogColor"), environment.fogColor);
  Shader::Set(lit_.Location("uFogDensity"), environment.fogDensity);
  Shader::Set(lit_.Location("uShadows"), settings_.light.shadows ? 1 : 0);
  Shader::Set(lit_.Location("uShadowTexel"), 1.0f / static_cast<float>(shadowMapSize_));
  Shader::Set(lit_.Location("uShadowMap"), 0);
  Shader::Set(lit_.Location("uTexture"), 1);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glEnable(GL_CULL_FACE);
  DrawBatches(false);
}

void Renderer::RenderTransparent() {
  if (transparent_.empty()) return;
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  const int first = static_cast<int>(instances_.size() - transparent_.size());
  for (size_t i = 0; i < transparent_.size(); ++i) {
    const MeshDraw& draw = transparent_[i];
    const Batch batch{draw.mesh, draw.texture, draw.submesh, first + static_cast<int>(i), 1, false};
    BindInstances(batch);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, draw.texture != nullptr ? draw.texture->GpuHandle() : whiteTexture_);
    const SubmeshRange& range = draw.mesh->Submesh(draw.submesh);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(range.indexCount), GL_UNSIGNED_INT,
                            Offset(range.indexStart * sizeof(std::uint32_t)), 1);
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
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void Renderer::RenderParticles() {
  if (particles_.empty()) return;
  StreamBuffer(GL_ARRAY_BUFFER, particleBuffer_, particles_.data(),
               particles_.size() * sizeof(ParticleInstance), particleCapacity_);
  particle_.Use();
  Shader::Set(particle_.Location("uViewProjection"), viewProjection_);
  Shader::Set(particle_.Location("uCameraRight"), settings_.camera.rotation * kRight);
  Shader::Set(particle_.Location("uCameraUp"), settings_.camera.rotation * kUp);
  const int shapeLocation = particle_.Location("uShape");
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(particleArray_);
  glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
  for (const ParticleBatch& batch : particleBatches_) {
    glBlendFunc(GL_SRC_ALPHA, batch.blend == ParticleBlend::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    Shader::Set(shapeLocation, batch.shape == ParticleShape::Disc ? 0 : 1);
    const size_t base = static_cast<size_t>(batch.first) * sizeof(ParticleInstance);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), Offset(base));
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                          Offset(base + offsetof(ParticleInstance, color)));
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, batch.count);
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
}

void Renderer::EndFrame(RenderTarget& target) {
  BuildBatches();
  UploadInstances();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);  // the world is left-handed: front faces run clockwise on screen
  glCullFace(GL_BACK);
  RenderShadowMap();

  target.Bind();
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  RenderSky();
  RenderOpaque();
  stats_.instancedCalls += static_cast<int>(batches_.size());
  RenderDecals();
  RenderTransparent();
  RenderParticles();
  RenderLines();
  glBindVertexArray(0);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  for (RenderOverlay* overlay : overlays_) overlay->DrawOverlay(target.Width(), target.Height());
}

}  // namespace platform
