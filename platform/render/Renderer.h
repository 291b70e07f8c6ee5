#pragma once
// The forward renderer of the low-poly look: a procedural sky gradient, flat-shaded lit meshes
// with one directional light and its shadow map, hemisphere ambient, distance fog, ground decals,
// billboard particles, debug lines and then the overlays (the UI). Draws are queued between
// BeginFrame and EndFrame and batched there: every (mesh, submesh, texture) group of opaque
// draws is one instanced call, so thousands of repeated boxes cost a few dozen GL calls.
//
// On a software rasteriser the cost is in the triangles, so each pass draws only what it can
// see: instances outside the camera's view are left out of the colour pass and instances outside
// the shadow map's box out of the shadow pass. Opaque instances and batches go front to back so
// hidden pixels are rejected by the depth test before shading, and the sky fills only the pixels
// nothing covers, down to where its gradient has become its plain ground colour (the clear's);
// while the camera stands, the sky is drawn once into an image that each frame starts from.
// Light is worked out per triangle in the vertex shader; a pixel adds one shadow lookup and fog.
// Instance data is uploaded only when it changed, and the shadow map is drawn again only when
// its casters or the light moved, so a still scene costs the colour pass alone. While they keep
// moving, the next map can be drawn a part each frame over LightView::shadowRefreshFrames frames
// into a second texture while the last whole one is looked up, so no frame pays for all casters.
// Unless the camera, the light or the sky changed, a frame draws again only the parts of the
// target that differ from the frame this renderer drew there last (ScreenChanges: what each
// draw and overlay element covers, a caster's shadow included), in up to eight scissored parts.
//
// A software driver compiles each program's machine code for every state it is drawn in, the
// first time it is drawn so (30 to 150 ms each): Initialize draws every pass once in each of its
// states into a few pixels, and AddOverlay does the same for an overlay, so that no compile
// falls into play.
//
// Queues keep their capacity from frame to frame; after the first frames a frame allocates
// nothing. Needs a current OpenGL 3.3 core context for its whole life.

#include <array>
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/GpuMesh.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/ScreenChanges.h"
#include "platform/render/Shader.h"

namespace platform {

struct CameraView {
  Vector3 position{0.0f};
  Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float fieldOfView = 60.0f;  ///< vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000.0f;
};

struct LightView {
  Vector3 direction = glm::normalize(Vector3(-0.4f, -1.0f, 0.55f));  ///< the way the light travels
  Vector3 color{1.0f, 0.96f, 0.88f};
  float intensity = 1.0f;
  bool shadows = true;
  /// Frames over which a new shadow map of moving casters is drawn, a share of the casters
  /// (whole meshes) each; meanwhile the last whole map is looked up as it was drawn, so shadows
  /// trail their casters by up to this many frames. 1 draws every caster every frame it moved.
  int shadowRefreshFrames = 1;
};

struct Environment {
  Vector3 skyTop{0.24f, 0.52f, 0.90f};
  Vector3 skyHorizon{0.78f, 0.88f, 0.97f};
  Vector3 groundColor{0.55f, 0.60f, 0.52f};  ///< below the horizon, seen past the level's edge
  Vector3 ambientSky{0.42f, 0.47f, 0.58f};
  Vector3 ambientGround{0.30f, 0.27f, 0.24f};
  Vector3 fogColor{0.78f, 0.88f, 0.97f};
  float fogDensity = 0.0025f;  ///< per metre, squared-exponential fog
};

struct FrameSettings {
  CameraView camera;
  LightView light;
  Environment environment;
  Vector3 shadowCenter{0.0f};  ///< middle of the area that receives shadows
  /// Metres around shadowCenter that can receive shadows. The shadow map covers only the part
  /// of that square (seen from the light) where casters are, so its texels are spent on them.
  float shadowRadius = 60.0f;
};

enum class ParticleBlend { Alpha, Additive };
enum class ParticleShape { Disc, Square };

struct ParticleInstance {
  Vector3 position{0.0f};
  float size = 1.0f;  ///< full width of the billboard in metres
  Vector4 color{1.0f};
};
static_assert(sizeof(ParticleInstance) == 32, "ParticleInstance is a buffer format");

/// A mark on the ground (scorch, crack): a horizontal quad with a procedural pattern.
struct DecalInstance {
  Vector3 position{0.0f};
  float size = 1.0f;       ///< metres across
  Vector4 color{0.1f, 0.09f, 0.08f, 0.85f};
  float rotation = 0.0f;   ///< degrees about the world y axis
  float seed = 0.0f;       ///< varies the pattern
};
static_assert(sizeof(DecalInstance) == 40, "DecalInstance is a buffer format");

/// Something drawn over the 3D image in the same target (the UI canvas, the inspector).
class RenderOverlay {
 public:
  virtual ~RenderOverlay() = default;
  /// Builds what the next DrawOverlay draws and adds each of its parts to `changes` (see
  /// ScreenChanges). Called once a frame before anything is drawn; an overlay that cannot tell
  /// what it draws keeps this default, which has the whole image drawn again every frame.
  virtual void PrepareOverlay(int /*width*/, int /*height*/, ScreenChanges& changes) { changes.MarkAll(); }
  /// Draws what PrepareOverlay built, inside `clip`: once for each part of the image a frame
  /// draws again, none when nothing changed.
  virtual void DrawOverlay(int width, int height, const ScreenRect& clip) = 0;
  /// Draws each of its programs once in every state it uses into the bound target (a few
  /// pixels), so that a software driver compiles them while loading instead of in play.
  virtual void WarmUp() {}
};

/// The steps of a frame, in the order they run. Prepare is the CPU work from BeginFrame to the
/// first GL pass (queueing, culling, sorting, batching, uploads).
enum class RenderPass { Prepare, Shadow, Opaque, CutPlanes, Sky, Decals, Transparent, Particles, Lines, Overlays };
inline constexpr int kRenderPassCount = 10;
const char* RenderPassName(RenderPass pass);

struct PassStats {
  int drawCalls = 0;
  std::int64_t primitives = 0;  ///< triangles (lines in the line pass) submitted, before culling
  /// Profiling only: fragments that passed the depth test (for the shadow pass, depth texels).
  std::int64_t samples = 0;
  /// Profiling only: wall time of the pass with the rasteriser drained before and after, so the
  /// deferred rasterisation of its draws is counted in it.
  double milliseconds = 0.0;
};

struct RenderStats {
  int meshDraws = 0;       ///< queued mesh draws
  int instancedCalls = 0;  ///< GL draw calls for the opaque and shadow passes
  int drawnInstances = 0;  ///< opaque instances inside the camera's view
  int shadowInstances = 0; ///< instances drawn into the shadow map (0 when it was reused)
  bool shadowMapReused = false;  ///< nothing that casts or the light changed: last map kept
  bool shadowMapSwapped = false; ///< a new whole map was finished this frame and is looked up
  bool instancesUploaded = false;
  int particles = 0;
  int decals = 0;
  int cutPlaneHighlights = 0;  ///< surfaces drawn with a cut-plane band
  /// The part of the image drawn again (the rest was left as the last frame drew it); empty when
  /// nothing on screen changed, the whole image when the view did.
  ScreenRect redrawn;
  int redrawnParts = 0;           ///< rectangles drawn again, each a pass of its own (ScreenChanges)
  long long redrawnPixels = 0;    ///< their pixels
  std::array<PassStats, kRenderPassCount> passes{};
};

class Renderer {
 public:
  Renderer() = default;
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Builds shaders and buffers; false with the reason in `error`.
  bool Initialize(std::string& error, int shadowMapSize = 2048);

  void BeginFrame(const FrameSettings& settings, int width, int height);
  /// `castShadows` false keeps this draw out of the shadow map whatever the material says.
  void DrawMesh(const GpuMesh& mesh, int submesh, const Material& material, const Matrix4x4& model,
                bool castShadows = true);
  /// Same, in `color` instead of the material's colour (a renderer's colour override); the
  /// draw is blended when the colour's alpha is below 1.
  void DrawMesh(const GpuMesh& mesh, int submesh, const Material& material, const Matrix4x4& model,
                bool castShadows, const Vector4& color);
  void DrawParticles(std::span<const ParticleInstance> particles, ParticleBlend blend,
                     ParticleShape shape);
  void DrawDecal(const DecalInstance& decal);
  void DrawLine(const Vector3& from, const Vector3& to, const Vector4& color);
  /// Renders everything queued since BeginFrame into `target`, then the overlays.
  void EndFrame(RenderTarget& target);

  /// Adds `overlay` on top of the others and warms it up (RenderOverlay::WarmUp).
  void AddOverlay(RenderOverlay* overlay);
  void RemoveOverlay(RenderOverlay* overlay);

  const RenderStats& Stats() const { return stats_; }
  /// Profiling: every pass is timed on its own and its covered pixels counted. It drains the
  /// rasteriser between passes, so frames get slower: for finding where the time goes only.
  /// Turning it on warms the programs up again, as the driver compiles them anew for counting.
  void SetProfiling(bool on);
  /// On (the default), a frame draws again only the part of the target that differs from the
  /// frame this renderer drew there last (ScreenChanges); off, every frame is drawn whole.
  void SetPartialRedraw(bool on) { partialRedraw_ = on; }
  /// On (the default where GL has base instances), a mesh's instance attributes are pointed at
  /// the instance buffer once and each draw names its first instance; off, they are pointed at
  /// each draw's instances before it (GL 3.3). The pixels are the same.
  void SetBaseInstances(bool on) { baseInstances_ = on && baseInstancesSupported_; }
  bool BaseInstances() const { return baseInstances_; }
  bool Profiling() const { return profiling_; }
  const Matrix4x4& ViewProjection() const { return viewProjection_; }

  static Matrix4x4 ViewMatrix(const CameraView& camera);
  static Matrix4x4 ProjectionMatrix(const CameraView& camera, float aspect);

 private:
  struct MeshDraw {
    const GpuMesh* mesh;
    const Texture* texture;
    Matrix4x4 model;
    Vector4 color;
    Vector4 sphere;  ///< world bounding sphere: centre, radius
    float depth;     ///< along the view direction, for front-to-back order
    int submesh;
    bool castsShadows;
    bool unlit;
    ScreenRect screen = {};  ///< where it can show (opaque draws, set while batching)
    ScreenRect reach = {};   ///< where it or its shadow can show (likewise; its screen without shadows)
  };
  struct Instance {
    Matrix4x4 model;
    Vector4 color;
    Vector4 flags;  ///< x: unlit
  };
  struct Batch {
    const GpuMesh* mesh;
    const Texture* texture;
    int submesh;
    int firstInstance;
    int instanceCount;
    bool castsShadows;
    int firstDraw = 0;  ///< into order_
    int drawCount = 0;
    int firstShadowInstance = 0;
    int shadowInstanceCount = 0;  ///< 0 also when drawn with the batch before (same mesh)
    /// The indices the shadow pass draws: its submesh's, and those of the mesh's next
    /// submeshes joined to it.
    std::uint32_t shadowIndexStart = 0, shadowIndexCount = 0;
    /// Colour-pass order, near first: the far side of its nearest drawn instance, so that big
    /// things behind others (the ground under a town) are drawn after what covers them.
    float drawDepth = 0.0f;
    ScreenRect screen = {};  ///< where its drawn instances can show
  };
  /// What the shadow map was drawn from, per batch, to tell whether it can be kept.
  struct ShadowSource {
    std::uint64_t meshSerial;
    int submesh;
    int instanceCount;
    bool operator==(const ShadowSource&) const = default;
  };
  struct ParticleBatch {
    int first;
    int count;
    ParticleBlend blend;
    ParticleShape shape;
  };
  struct LineVertex {
    Vector3 position;
    Vector4 color;
  };
  /// A surface that also shows the cut-plane highlight of its material.
  struct CutPlaneDraw {
    const GpuMesh* mesh;
    Matrix4x4 model;
    Vector3 origin;
    Vector3 normal;  ///< unit length
    int submesh;
  };

  void WarmUp();
  void BeginPass(RenderPass pass);
  void EndPass();
  void CountDraw(std::int64_t triangles, int calls = 1);
  void BuildBatches();
  void AddShadowInstances();
  void UploadInstances();
  /// Whether the casters and the light are as they were in the last frame.
  bool ShadowCastersAsLastFrame() const;
  /// Binds the mesh with its instances from `firstInstance` on; returns the base instance the
  /// draw is to name (DrawInstances).
  int BindInstances(const GpuMesh& mesh, int firstInstance) const;
  /// Points the per-instance attributes of the bound vertex array at the instance buffer, from
  /// `byteOffset` on.
  void PointInstanceAttributes(size_t byteOffset) const;
  void DrawInstances(const SubmeshRange& range, int count, int baseInstance) const;
  /// The colour pass, or with `shadowShares` > 0 the shadow pass of the casters whose share
  /// (mesh serial modulo shadowShares) lies in [firstShare, lastShare]; returns the instances drawn.
  int DrawBatches(int shadowShares = 0, int firstShare = 0, int lastShare = 0);
  void RenderShadowMap(bool castersAsLastFrame);
  void FinishShadowMap();
  /// The lowest row (from the bottom) where the sky can show more than its ground colour.
  int SkyBandBottom(const Vector3& forward, const Vector3& right, const Vector3& up) const;
  void RenderSky();
  /// While the camera, the target's size and the sky stay as they were last frame, the sky is
  /// drawn once into skyImage_ and each part starts as a copy of it instead of a colour clear;
  /// the sky pass is then left out. A moving camera draws its sky after the opaque pass as
  /// before. Either way the depth is cleared whole before the first part.
  void PrepareSkyImage();
  void RenderOpaque();
  void RenderTransparent();
  void RenderDecals();
  void UploadParticles();
  void RenderParticles();
  void RenderLines();
  void QueueCutPlane(const GpuMesh& mesh, int submesh, const Material& material, const Matrix4x4& model);
  void RenderCutPlanes();
  /// What must be drawn again of `target` this frame, from what changed since the last: its
  /// bounds, and the parts to draw in changes_.Parts().
  ScreenRect RegionToRedraw(const RenderTarget& target);
  void AddDrawChanges();
  /// Where in the image the box [low, high] can show (the whole image if it reaches behind the eye).
  ScreenRect RectOf(const Vector3& low, const Vector3& high) const;
  /// Where a ball of `radius` round `centre` can show: tighter than its box, and cheaper.
  ScreenRect RectOfBall(const Vector3& centre, float radius) const;
  /// Where `draw` can show, and (given `shadow`) where it or its shadow on anything down to
  /// `floor` can: one projection of its box serves both.
  void RectsOf(const MeshDraw& draw, float floor, ScreenRect& screen, ScreenRect* shadow) const;
  /// The lowest point of any opaque draw's box: no shadow falls further down.
  float LowestOpaquePoint() const;
  /// The pixels of normalised device coordinates [least, most].
  ScreenRect PixelRect(const Vector2& least, const Vector2& most) const;
  /// Depth test and write, and the faces culled, as the shadow and opaque passes begin.
  void SetDepthState();
  void DrawColourPasses(RenderTarget& target, const ScreenRect& region);
  Matrix4x4 LightView() const;
  Matrix4x4 LightProjection(const Vector2& low, const Vector2& high) const;
  void FitShadowToCasters();

  FrameSettings settings_;
  int width_ = 1;
  int height_ = 1;
  Matrix4x4 viewProjection_{1.0f};
  /// The length of each row of viewProjection_ without its last column: how far a unit ball
  /// reaches in that clip coordinate (RectOfBall).
  Vector4 clipRowLengths_{0.0f};
  Vector3 viewForward_{0.0f, 0.0f, 1.0f};
  Matrix4x4 lightViewProjection_{1.0f};
  /// The square the shadow map covers, in the light view it was fitted in, kept while it holds
  /// the casters; and the last frame's camera.
  Vector2 fitLow_{0.0f}, fitHigh_{0.0f};
  bool fitValid_ = false;
  Matrix4x4 fitViewProjection_{0.0f}, fitLightView_{0.0f};
  Vector3 fitDirection_{0.0f};
  float fitRadius_ = 0.0f;
  RenderStats stats_;

  std::vector<MeshDraw> opaque_;
  std::vector<MeshDraw> transparent_;
  std::vector<std::uint32_t> order_;
  std::vector<Instance> instances_;
  std::vector<Instance> uploaded_;        ///< what the instance buffer holds
  size_t shadowInstancesStart_ = 0;       ///< index of the first shadow-pass instance
  size_t uploadedShadowStart_ = 0;
  std::vector<Batch> batches_;
  std::vector<std::uint32_t> batchOrder_;  ///< batches_ by drawDepth
  std::vector<ShadowSource> shadowSources_, lastShadowSources_;
  Matrix4x4 lastLightViewProjection_{0.0f};
  Matrix4x4 drawnLightViewProjection_{0.0f};  ///< of the map looked up
  Matrix4x4 nextLightViewProjection_{0.0f};   ///< of the map being drawn
  bool shadowMapValid_ = false;     ///< a whole map is there to look up
  bool shadowMapBehind_ = false;    ///< casters or the light moved since it was drawn
  int nextMapShares_ = 0;           ///< shares of the casters drawn into the next map so far
  bool movedWhileDrawingNext_ = false;
  std::vector<ParticleInstance> particles_;
  std::vector<ParticleInstance> particleCorners_;  ///< each particle four times, a vertex a corner
  std::vector<ParticleBatch> particleBatches_;
  std::vector<DecalInstance> decals_;
  std::vector<LineVertex> lines_;
  std::vector<CutPlaneDraw> cutPlanes_;
  std::vector<RenderOverlay*> overlays_;
  ScreenChanges changes_;
  std::uint64_t viewKey_ = 0;      ///< of the last frame's camera, light, sky and shadow map
  std::uint64_t contentMark_ = 0;  ///< set on the target after each frame
  bool partialRedraw_ = true;
  ScreenRect region_;              ///< the part being drawn
  RenderTarget skyImage_;          ///< the background (sky and ground colour) of a still camera
  std::uint64_t skyKey_ = 0;       ///< last frame's size, camera turn and field of view, and sky
  std::uint64_t skyImageKey_ = 0;  ///< the same, of what skyImage_ holds (0: nothing)
  bool skyFromImage_ = false;      ///< this frame's parts start as a copy of skyImage_

  /// The lit program for a material with `texture` (or none).
  const Shader& Lit(const Texture* texture) const { return texture != nullptr ? lit_ : litPlain_; }
  void SetLitUniforms(const Shader& lit) const;

  Shader lit_;
  Shader litPlain_;  ///< without a texture
  Shader depth_;
  Shader sky_;
  Shader particle_;
  Shader decal_;
  Shader line_;
  Shader cutPlane_;
  unsigned instanceBuffer_ = 0;
  /// Names this renderer's instance buffer in GpuMesh::InstanceLayout, unique to the process
  /// (a buffer name can come back after a renderer is gone; this cannot).
  std::uint64_t instanceLayout_ = 0;
  bool baseInstancesSupported_ = false, baseInstances_ = false;
  size_t instanceCapacity_ = 0;  ///< bytes of each streaming buffer's storage
  size_t particleCapacity_ = 0;
  size_t decalCapacity_ = 0;
  size_t lineCapacity_ = 0;
  unsigned emptyVertexArray_ = 0;  ///< for draws whose vertices come from gl_VertexID
  unsigned particleArray_ = 0, particleBuffer_ = 0;
  /// Two triangles a particle, over its four corners in particleBuffer_ (indices 4p + 0,1,2,
  /// 2,1,3), for particleQuadsIndexed_ particles so far.
  unsigned particleIndexBuffer_ = 0;
  size_t particleQuadsIndexed_ = 0;
  unsigned decalArray_ = 0, decalBuffer_ = 0;
  unsigned lineArray_ = 0, lineBuffer_ = 0;
  /// Two maps: the one looked up (shadowTexture_[lookedUpMap_]) and the one being drawn.
  unsigned shadowFramebuffer_[2] = {0, 0}, shadowTexture_[2] = {0, 0};
  int lookedUpMap_ = 0;
  int shadowMapSize_ = 2048;
  unsigned whiteTexture_ = 0;
  bool profiling_ = false;
  RenderPass pass_ = RenderPass::Prepare;
  std::chrono::steady_clock::time_point passStart_{};
  unsigned samplesQuery_ = 0;
};

}  // namespace platform
