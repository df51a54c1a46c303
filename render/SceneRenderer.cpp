#include "render/SceneRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/LensFlare.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Projector.h"
#include "engine/graphics/ReflectionProbe.h"
#include "engine/graphics/RenderRegistry.h"
#include "engine/graphics/RenderSettings.h"
#include "render/GpuCache.h"
#include "render/Shaders.h"

namespace vx {

struct SceneRenderer::MaterialParams {
  std::weak_ptr<Material> owner;
  std::uint64_t revision = ~0ull;
  enum Kind { Lit, Unlit, Skip } kind = Lit;
  bool transparent = false;
  Color color;
  std::shared_ptr<Texture> mainTex, detailTex, emissionTex;
  Vec4 mainST{1, 1, 0, 0}, detailST{1, 1, 0, 0};
  bool detail = false;
  float uvSec = 0;
  Color emission;
  float gloss = 0.5f, metallic = 0, clearCoat = 0, shininess = 2;
  unsigned features = 0;  // of the lit program's variants, the material's part
};

struct SceneRenderer::Item {
  const GpuMesh* mesh;
  const MaterialParams* material;
  const Mat4* world;  // the transform's own, which nothing changes while a frame is drawn
  Vec3 center;        // world bounding sphere
  float radius;
  float depth;  // along the camera's forward axis
  float reflect;
  const std::shared_ptr<Texture>* environment;  // the probe's panorama, or null
  bool receiveShadows;
  unsigned order;    // grouping key for the opaque pass
  int instance = 0;  // its place in the frame's instance data
};

struct SceneRenderer::LightData {
  Vec4 pos;    // xyz position or travel direction, w kind
  Vec4 color;  // rgb times intensity, w range
  Vec4 spot;   // xyz direction, w cosine of the half angle
  Vec3 center;
  float range;
  bool directional;
  bool shadows;
};

// The uniforms of a program that draws surfaces, looked up once; -1 where it has none.
struct SceneRenderer::SurfaceProgram {
  GlProgram program;
  int viewProj, cameraPos, fogColor, fogDensity, ambientSky, ambientEquator, ambientGround;
  int color, hasEmissionMap, mainST, emission, detailST, uvSec, gloss, shininess, metallic,
      clearCoat;
  int dirLight, dirColor, grid, gridCells;
  int shadowMatrix, shadowTexel, shadowNormalOffset;
  int projector, projectorDir, projectorPos, projectorReach, hasTexture;
  int model, normalMatrix, surface;  // the pose of an instance drawn alone
  bool lit = true;
  // The camera whose frame values it holds.
  std::uint64_t boundFor = 0;

  void Resolve() {
    GlProgram& p = program;
    viewProj = p.Location("uViewProj");
    cameraPos = p.Location("uCameraPos");
    fogColor = p.Location("uFogColor");
    fogDensity = p.Location("uFogDensity");
    ambientSky = p.Location("uAmbientSky");
    ambientEquator = p.Location("uAmbientEquator");
    ambientGround = p.Location("uAmbientGround");
    color = p.Location("uColor");
    hasEmissionMap = p.Location("uHasEmissionMap");
    mainST = p.Location("uMainST");
    emission = p.Location("uEmission");
    detailST = p.Location("uDetailST");
    uvSec = p.Location("uUVSec");
    gloss = p.Location("uGloss");
    shininess = p.Location("uShininess");
    metallic = p.Location("uMetallic");
    clearCoat = p.Location("uClearCoat");
    dirLight = p.Location("uDirLight[0]");
    dirColor = p.Location("uDirColor[0]");
    grid = p.Location("uGrid");
    gridCells = p.Location("uGridCells");
    shadowMatrix = p.Location("uShadowMatrix");
    shadowTexel = p.Location("uShadowTexel");
    shadowNormalOffset = p.Location("uShadowNormalOffset");
    projector = p.Location("uProjector");
    projectorDir = p.Location("uProjectorDir");
    projectorPos = p.Location("uProjectorPos");
    projectorReach = p.Location("uProjectorReach");
    hasTexture = p.Location("uHasTexture");
    model = p.Location("uModel");
    normalMatrix = p.Location("uNormalMatrix");
    surface = p.Location("uSurface");
  }
};

// The point and spot lights that reach one cell of the light grid, the best first.
struct SceneRenderer::CellLights {
  int count = 0;
  std::array<std::pair<float, int>, shaders::kMaxCellLights> best;
  void Offer(float score, int light, int slots) {
    if (count == slots && score >= best[static_cast<size_t>(count - 1)].first) return;
    int at = count < slots ? count++ : count - 1;
    while (at > 0 && best[static_cast<size_t>(at - 1)].first > score) {
      best[static_cast<size_t>(at)] = best[static_cast<size_t>(at - 1)];
      --at;
    }
    best[static_cast<size_t>(at)] = {score, light};
  }
};

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// Per instance: world matrix 16, normal matrix 9, surface 2, and one spare to keep rows aligned.
constexpr int kInstanceFloats = 28;
constexpr GLsizei kInstanceStride = kInstanceFloats * sizeof(float);
// Point and spot lights a view takes per pixel at most, nearest first: three entries each in the
// programs' block, and each one's number + 1 fits a byte of the grid.
constexpr int kLightBlockEntries = 768;
constexpr int kMaxGridLights = 255;
static_assert(kMaxGridLights * 3 <= kLightBlockEntries);
// Cells of the light grid along each side, at most; they are never smaller than this.
constexpr int kMaxGridCells = 64;
constexpr float kMinGridCell = 4;
// A surface goes into the view's depth-only first pass when its bounding sphere covers at least
// this many pixels per triangle, and when it comes nearer than the reach, metres. Further
// surfaces are drawn after the nearer ones in the colour pass and cover little of the view
// each, so the first pass would save little shading behind them for a draw and its vertices
// each (the city's far chunks: half the first pass's triangles, most of its draws).
constexpr float kPrepassPixelsPerTriangle = 24;
constexpr float kPrepassReach = 120;
// The shadow map's box moves in steps of this fraction of its width, so a camera moving a
// little keeps the map it has.
constexpr float kShadowStepFraction = 1.0f / 8;
// Frames drawn (a second's) a caster must stand still after a change to join the still map.
constexpr std::uint64_t kSettleFrames = 60;

Mat4 CameraProjection(const Camera& c, float aspect, float farClip) {
  float n = std::max(c.nearClip, 0.001f);
  float f = std::max(farClip, n + 0.01f);
  if (c.orthographic)
    return Mat4::Orthographic(c.orthographicSize * aspect, c.orthographicSize, n, f);
  return Mat4::Perspective(std::clamp(c.fieldOfView, 1.0f, 179.0f), aspect, n, f);
}

// A projector's near and far clip as it casts, in metres along its direction.
std::pair<float, float> ProjectorReach(const Projector& p) {
  const float n = std::max(p.nearClip, 0.001f);
  return {n, std::max(p.farClip, n + 0.01f)};
}

Mat4 ProjectorMatrix(const Projector& p) {
  const Transform& t = p.transform();
  const auto [n, f] = ProjectorReach(p);
  float aspect = p.aspectRatio > 0 ? p.aspectRatio : 1;
  Mat4 proj = p.orthographic
                  ? Mat4::Orthographic(std::max(p.orthographicSize, 0.001f) * aspect,
                                       std::max(p.orthographicSize, 0.001f), n, f)
                  : Mat4::Perspective(std::clamp(p.fieldOfView, 1.0f, 179.0f), aspect, n, f);
  return proj * ViewMatrix(t);
}

// Points a mesh's instance attributes at instance `first` of the bound buffer of instances.
void PointInstances(unsigned buffer, int first) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  const auto base = static_cast<std::size_t>(first) * kInstanceStride;
  auto at = [&](std::size_t floats) {
    return reinterpret_cast<const void*>(base + floats * sizeof(float));
  };
  for (GLuint i = 0; i < 4; ++i)
    glVertexAttribPointer(5 + i, 4, GL_FLOAT, GL_FALSE, kInstanceStride, at(i * 4));
  for (GLuint i = 0; i < 3; ++i)
    glVertexAttribPointer(9 + i, 3, GL_FLOAT, GL_FALSE, kInstanceStride, at(16 + i * 3));
  glVertexAttribPointer(12, 2, GL_FLOAT, GL_FALSE, kInstanceStride, at(25));
}

// Corner `i` (0 to 7) of a box.
Vec3 BoxCorner(const Bounds& b, int i) {
  return {i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z};
}

// False when the mesh's box, placed by `world`, lies wholly outside one of the planes: tighter
// than the bounding sphere for a long flat part.
bool SeesPlacedBox(const Frustum& f, const Bounds& b, const Mat4& world) {
  Vec3 corners[8];
  for (int i = 0; i < 8; ++i) corners[i] = world.TransformPoint(BoxCorner(b, i));
  for (const Plane& p : f.planes)
    if (std::all_of(std::begin(corners), std::end(corners),
                    [&](const Vec3& c) { return p.Distance(c) < 0; }))
      return false;
  return true;
}

void AppendInstance(std::vector<float>& out, const Mat4& world, float reflect, float shadow) {
  out.insert(out.end(), world.m.begin(), world.m.end());
  auto nm = world.NormalMatrix();
  out.insert(out.end(), nm.begin(), nm.end());
  out.push_back(reflect);
  out.push_back(shadow);
  out.push_back(0);
}

// A digest of what a kept picture depends on: its matrix and a set of parts, in any order.
struct Digest {
  std::uint64_t matrix = 0, parts = 0, count = 0;
  static std::uint64_t Mix(std::uint64_t v) {
    v += 0x9e3779b97f4a7c15ull;
    v = (v ^ (v >> 30)) * 0xbf58476d1ce4e5b9ull;
    v = (v ^ (v >> 27)) * 0x94d049bb133111ebull;
    return v ^ (v >> 31);
  }
  void Add(const Mat4& m) {
    for (float f : m.m) {
      std::uint32_t bits;
      std::memcpy(&bits, &f, sizeof bits);
      matrix = Mix(matrix ^ bits);
    }
  }
  void AddPart(std::uint64_t id, std::uint64_t version) {
    parts += Mix(id * 0x100000001b3ull ^ version);
    ++count;
  }
  // Another digest's parts, as if added here one by one (their sum does not hang on order).
  void AddParts(const Digest& o) {
    parts += o.parts;
    count += o.count;
  }
  std::uint64_t value() const { return Mix(matrix ^ Mix(parts ^ Mix(count))) | 1; }
};

}  // namespace

SceneRenderer::SceneRenderer(GpuCache& cache) : cache_(cache) {}

SceneRenderer::~SceneRenderer() {
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  if (shadowTex_) glDeleteTextures(1, &shadowTex_);
  if (stillFbo_) glDeleteFramebuffers(1, &stillFbo_);
  if (stillTex_) glDeleteTextures(1, &stillTex_);
  if (gridBlock_) glDeleteBuffers(1, &gridBlock_);
  if (lightBlock_) glDeleteBuffers(1, &lightBlock_);
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
  if (glowVao_) glDeleteVertexArrays(1, &glowVao_);
  if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
  if (glowVbo_) glDeleteBuffers(1, &glowVbo_);
}

bool SceneRenderer::Init(std::string& error) {
  using namespace shaders;
  auto build = [&](GlProgram& p, const char* vs, const char* fs, const char* defines,
                   const char* what) {
    std::string e;
    if (p.Build(vs, fs, e, defines)) return true;
    error = std::string(what) + " shader: " + e;
    return false;
  };
  if (!build(sky_, kSkyVertex, kSkyFragment, "", "sky") ||
      !build(flare_, kFlareVertex, kFlareFragment, "", "flare") ||
      !build(glow_, kGlowVertex, kGlowFragment, "", "glow"))
    return false;
  // The mesh programs with no feature and with every one: the other variants are built when
  // first drawn, and build if these do. No surface draws with every feature at once, so those
  // are let go once built (a megabyte or two each to a software renderer); a frame that ever
  // takes one builds it again.
  const unsigned everyLitFeature = kAllFeatures |
                                   unsigned{shaders::kMaxCellLights} << kDirectLightsShift |
                                   unsigned{shaders::kMaxDirectionalLights} << kDirLightsShift;
  const std::pair<Shader, unsigned> checks[] = {{kLitShader, kAllFeatures},
                                                {kUnlitShader, kAllFeatures},
                                                {kProjectorShader, kAllFeatures},
                                                {kDepthShader, kAllFeatures},
                                                {kLitShader, everyLitFeature}};
  for (const auto& [shader, features] : checks) {
    if (!Program(shader, features, &error)) return false;
    programs_.erase(shader << 24 | features);
  }
  for (Shader shader : {kLitShader, kUnlitShader, kProjectorShader, kDepthShader})
    if (!Program(shader, 0, &error)) return false;
  if (!Program(kProjectorShader, kClipToVolume, &error)) return false;
  sky_.Use();
  sky_.Set("uSkyTex", 0);
  flare_.Use();
  flare_.Set("uDepth", 0);
  flare_.Set("uTex", 1);
  flareU_ = {flare_.Location("uLightNdc"), flare_.Location("uLightDepth"),
             flare_.Location("uCenter"),   flare_.Location("uHasTexture"),
             flare_.Location("uHalfSize"), flare_.Location("uColor"),
             flare_.Location("uRing")};
  glowViewProj_ = glow_.Location("uViewProj");
  glowRight_ = glow_.Location("uCameraRight");
  glowUp_ = glow_.Location("uCameraUp");
  glUseProgram(0);

  glGenVertexArrays(1, &emptyVao_);
  glGenBuffers(1, &instanceVbo_);
  glGenBuffers(1, &glowVbo_);
  glGenVertexArrays(1, &glowVao_);
  glBindVertexArray(glowVao_);
  glBindBuffer(GL_ARRAY_BUFFER, glowVbo_);
  for (GLuint i = 0; i < 2; ++i) {
    glEnableVertexAttribArray(5 + i);
    glVertexAttribPointer(5 + i, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                          reinterpret_cast<const void*>(i * 4 * sizeof(float)));
    glVertexAttribDivisor(5 + i, 1);
  }
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);

  glGenBuffers(1, &gridBlock_);
  glGenBuffers(1, &lightBlock_);
  // A texture to texture copy moves a depth map as memory (on llvmpipe a little cheaper than a
  // blit, which draws); a blit where the driver has no such copy.
  copyImage_ = epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_ARB_copy_image");
  glBindTexture(GL_TEXTURE_2D, 0);
  return true;
}

SceneRenderer::SurfaceProgram* SceneRenderer::Program(Shader shader, unsigned features,
                                                      std::string* error) {
  auto& slot = programs_[shader << 24 | features];
  if (slot) return slot.get();
  static const char* const kNames[] = {"MAIN_TEX",         "DETAIL",      "EMISSION_MAP",
                                       "CLEAR_COAT",       "ENVIRONMENT", "SUN_SHADOW",
                                       "LOCAL_LIGHTS",     "TRANSPARENT", "INSTANCED",
                                       "LOCAL_HIGHLIGHTS", "FOG",         "CLIP_TO_VOLUME"};
  std::string defines;
  for (unsigned i = 0; i < std::size(kNames); ++i)
    if (features & (1u << i)) defines += std::string("#define ") + kNames[i] + " 1\n";
  if (const unsigned direct = features >> kDirectLightsShift & 15)
    defines += "#define DIRECT_LIGHTS " + std::to_string(direct) + "\n";
  if (const unsigned taps = features >> kShadowTapsShift & 7)
    defines += "#define SHADOW_TAPS " + std::to_string(taps) + "\n";
  if (const unsigned dir = features >> kDirLightsShift & 7)
    defines += "#define DIR_LIGHTS " + std::to_string(dir) + "\n";
  using namespace shaders;
  const char* vertex = shader == kDepthShader ? kShadowVertex : kMeshVertex;
  const char* fragment = shader == kLitShader     ? kLitFragment
                         : shader == kUnlitShader ? kUnlitFragment
                         : shader == kDepthShader ? kShadowFragment
                                                  : kProjectorFragment;
  auto p = std::make_unique<SurfaceProgram>();
  std::string why;
  if (!p->program.Build(vertex, fragment, why, defines)) {
    if (error) *error = "mesh shader " + std::to_string(shader) + " (" + defines + "): " + why;
    programs_.erase(shader << 24 | features);
    return nullptr;
  }
  p->Resolve();
  p->lit = shader == kLitShader;
  p->program.Use();
  p->program.Set("uMainTex", 0);
  p->program.Set("uDetailTex", 1);
  p->program.Set("uEmissionTex", 2);
  p->program.Set("uShadowMap", 3);
  const GLuint block = glGetUniformBlockIndex(p->program.id(), "LightBlock");
  if (block != GL_INVALID_INDEX) glUniformBlockBinding(p->program.id(), block, 0);
  const GLuint grid = glGetUniformBlockIndex(p->program.id(), "GridBlock");
  if (grid != GL_INVALID_INDEX) glUniformBlockBinding(p->program.id(), grid, 1);
  p->program.Set("uEnvironmentTex", 6);
  slot = std::move(p);
  return slot.get();
}

void SceneRenderer::Place(const SurfaceProgram& p, const Item& first, int count) {
  if (count > 1) {
    PointInstances(instanceVbo_, first.instance);
    return;
  }
  // One alone takes its pose as uniforms, sparing the vertices their instance attributes.
  const float* data = &instances_[static_cast<std::size_t>(first.instance) * kInstanceFloats];
  glUniformMatrix4fv(p.model, 1, GL_FALSE, data);
  glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, data + 16);
  glUniform2fv(p.surface, 1, data + 25);
}

const SceneRenderer::MaterialParams& SceneRenderer::Params(const std::shared_ptr<Material>& m) {
  auto& slot = params_[m.get()];
  if (!slot) slot = std::make_unique<MaterialParams>();
  MaterialParams& p = *slot;
  if (p.owner.lock() == m && p.revision == m->revision()) return p;
  p = MaterialParams{};
  p.owner = m;
  p.revision = m->revision();
  const std::string& s = m->shader();
  p.kind = s == "Unlit" || s == "UnlitTransparent" ? MaterialParams::Unlit
           : s == "Sky" || s == "Projector"        ? MaterialParams::Skip
                                                   : MaterialParams::Lit;
  p.transparent = s == "LitTransparent" || s == "UnlitTransparent";
  p.color = m->color();
  p.mainTex = m->mainTexture();
  Vec2 ms = m->GetTextureScale(Material::kMainTexture),
       mo = m->GetTextureOffset(Material::kMainTexture);
  p.mainST = {ms.x, ms.y, mo.x, mo.y};
  p.detailTex = m->GetTexture("_DetailAlbedoMap");
  p.detail = m->IsKeywordEnabled("_DETAIL_MULX2") && p.detailTex != nullptr;
  Vec2 ds = m->GetTextureScale("_DetailAlbedoMap"), dof = m->GetTextureOffset("_DetailAlbedoMap");
  p.detailST = {ds.x, ds.y, dof.x, dof.y};
  p.uvSec = m->GetFloat("_UVSec", 0);
  p.emission = m->GetColor("_EmissionColor");
  p.emissionTex = m->GetTexture("_EmissionMap");
  p.gloss = std::clamp(m->GetFloat("_Glossiness", 0.5f), 0.0f, 1.0f);
  p.metallic = std::clamp(m->GetFloat("_Metallic", 0.0f), 0.0f, 1.0f);
  p.clearCoat = std::clamp(m->GetFloat("_ClearCoat", 0.0f), 0.0f, 1.0f);
  p.shininess = std::exp2(10.0f * p.gloss + 1.0f);
  p.features = (p.mainTex && p.mainTex->width() > 0 ? kMainTex : 0u) | (p.detail ? kDetail : 0u) |
               (p.emissionTex ? kEmissionMap : 0u) | (p.clearCoat > 0 ? kClearCoat : 0u);
  return p;
}

bool SceneRenderer::Render(Engine& engine, RenderTarget& target, const RenderQuality& quality) {
  stats_ = {};
  lastHandOver_ = std::chrono::steady_clock::now();
  mainDrawn_ = false;
  // Forget the parameters of materials that were freed.
  if (engine.time().frameCount() % 120 == 0)
    std::erase_if(params_, [](auto& kv) { return kv.second->owner.expired(); });

  registry_ = &RenderRegistry::Of(engine);
  registry_->Update();
  if (!plain_) ++frame_;
  std::vector<Camera*> cameras = registry_->cameras();
  std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) {
    if (a->isMain != b->isMain) return !a->isMain;
    return a->depth < b->depth;
  });
  // Black behind everything, unless the first camera covers every pixel itself: its clear
  // colour or its sky (clearing twice costs a software renderer a pass over the whole view).
  if (cameras.empty() || cameras.front()->clear == CameraClear::DepthOnly) {
    target.Bind();
    glClearColor(0, 0, 0, 1);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  if (cameras.empty()) return false;

  // The lights of the frame; the sun is the brightest active directional light.
  lights_.clear();
  sunIndex_ = -1;
  float sunPower = -1;
  for (Light* l : registry_->lights()) {
    if (l->intensity <= 0) continue;
    const Transform& t = l->transform();
    LightData d{};
    Color c = l->color * l->intensity;
    d.directional = l->kind == LightKind::Directional;
    d.range = std::max(l->range, 0.01f);
    d.color = {c.r, c.g, c.b, d.range};
    d.shadows = l->shadows;
    if (d.directional) {
      Vec3 f = t.forward();
      d.pos = {f.x, f.y, f.z, 0};
      float power = l->intensity * (l->color.r + l->color.g + l->color.b);
      if (power > sunPower) {
        sunPower = power;
        sunIndex_ = static_cast<int>(lights_.size());
      }
    } else {
      Vec3 p = t.position();
      d.center = p;
      d.pos = {p.x, p.y, p.z, l->kind == LightKind::Spot ? 2.0f : 1.0f};
      Vec3 f = t.forward();
      float half = std::clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f * kPi / 180.0f;
      d.spot = {f.x, f.y, f.z, std::cos(half)};
    }
    lights_.push_back(d);
  }
  stats_.lights = static_cast<int>(lights_.size());
  // The directional lights every surface takes: the sun first, then the others as found.
  dirCount_ = 0;
  auto addDirectional = [&](const LightData& l) {
    if (dirCount_ == shaders::kMaxDirectionalLights) return;
    dirLight_[static_cast<size_t>(dirCount_)] = l.pos;
    dirColor_[static_cast<size_t>(dirCount_)] = l.color;
    ++dirCount_;
  };
  if (sunIndex_ >= 0) addDirectional(lights_[static_cast<size_t>(sunIndex_)]);
  for (size_t i = 0; i < lights_.size(); ++i)
    if (lights_[i].directional && static_cast<int>(i) != sunIndex_) addDirectional(lights_[i]);

  auto& settings = RenderSettings::Of(engine);
  float ai = settings.ambientIntensity();
  ambientSky_ = settings.ambient().sky * ai;
  ambientEquator_ = settings.ambient().equator * ai;
  ambientGround_ = settings.ambient().ground * ai;
  fogColor_ = settings.fogColor;
  fogDensity_ = std::max(settings.fogDensity, 0.0f);

  for (Camera* c : cameras) {
    DrawCamera(engine, *c, target, quality);
    ++stats_.cameras;
  }
  stats_.programs = static_cast<int>(programs_.size());
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glUseProgram(0);
  return true;
}

void SceneRenderer::DrawCamera(Engine& engine, Camera& camera, RenderTarget& target,
                               const RenderQuality& q) {
  const float aspect = static_cast<float>(target.width()) / static_cast<float>(target.height());
  float farClip = camera.farClip;
  if (q.drawDistance > 0) farClip = std::min(farClip, q.drawDistance);
  const Mat4 view = ViewMatrix(camera.transform());
  const Mat4 proj = CameraProjection(camera, aspect, farClip);
  const Mat4 viewProj = proj * view;
  camPos_ = camera.transform().position();
  const Vec3 camForward = camera.transform().forward();
  const Frustum frustum = Frustum::Of(viewProj);
  ++cameraStamp_;

  // Reflection strength and picture by the probe boxes; surfaces outside every box see the
  // open sky.
  struct Probe {
    Vec3 min, max;
    float intensity;
    int importance;
    const std::shared_ptr<Texture>* environment;
  };
  std::vector<Probe> probes;
  for (ReflectionProbe* p : registry_->probes()) {
    Vec3 c = p->transform().position(),
         h = Vec3::Scale(p->size, p->transform().lossyScale()) * 0.5f;
    probes.push_back(
        {c - h, c + h, p->intensity, p->importance, p->environment ? &p->environment : nullptr});
  }
  auto reflection = [&](Vec3 c, Item& it) {
    it.reflect = probes.empty() ? 1.0f : 0.6f;
    it.environment = nullptr;
    int importance = -1 << 30;
    for (auto& p : probes)
      if (c.x >= p.min.x && c.y >= p.min.y && c.z >= p.min.z && c.x <= p.max.x && c.y <= p.max.y &&
          c.z <= p.max.z && p.importance > importance) {
        importance = p.importance;
        it.reflect = p.intensity;
        it.environment = p.environment;
      }
  };

  // A renderer's share of the view's height, scaled by the level's mesh detail, which picks
  // among its coarser meshes or leaves it out; plain drawing keeps to the meshes themselves and
  // draws everything.
  const float halfHeightAtOne =
      camera.orthographic ? 0 : std::tan(std::clamp(camera.fieldOfView, 1.0f, 179.0f) * kPi / 360);
  auto shareOf = [&](const RenderRegistry::Entry& e) {
    const float halfHeight = camera.orthographic
                                 ? camera.orthographicSize
                                 : Vec3::Distance(e.center, camPos_) * halfHeightAtOne;
    return halfHeight > 0 ? q.meshDetail * e.radius / halfHeight : 1.0f;
  };

  opaque_.clear();
  transparent_.clear();
  auto consider = [&](const RenderRegistry::Entry& e) {
    MeshRenderer* r = e.renderer;
    const auto& mat = r->sharedMaterial();
    if (!mat) return;
    const MaterialParams& mp = Params(mat);
    if (mp.kind == MaterialParams::Skip) return;
    const bool detailed = !plain_ && (r->hideBelow > 0 || !r->coarserMeshes().empty());
    const float share = detailed ? shareOf(e) : 1.0f;
    if (detailed && share < r->hideBelow) return;
    const GpuMesh* gm = cache_.Get(detailed ? r->MeshFor(share) : r->mesh());
    if (!gm) return;
    Item it{};
    it.mesh = gm;
    it.material = &mp;
    it.world = &r->transform().localToWorld();
    it.center = e.center;
    it.radius = e.radius;
    it.receiveShadows = r->receiveShadows;
    it.depth = Vec3::Dot(it.center - camPos_, camForward);
    reflection(it.center, it);
    if (!q.probeReflections) it.environment = nullptr;
    it.order = static_cast<unsigned>(mp.kind) * 2 + (mp.transparent ? 1 : 0);
    (mp.transparent ? transparent_ : opaque_).push_back(it);
  };
  if (plain_) {
    registry_->ForEach([&](const RenderRegistry::Entry& e) {
      if (frustum.SeesSphere(e.center, e.radius)) consider(e);
    });
  } else {
    registry_->Query(frustum, consider);
  }
  stats_.culled += static_cast<int>(registry_->rendererCount()) -
                   static_cast<int>(opaque_.size() + transparent_.size());

  target.Bind();
  glDepthMask(GL_TRUE);
  if (camera.clear == CameraClear::Color) {
    glClearColor(camera.clearColor.r, camera.clearColor.g, camera.clearColor.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    glClear(GL_DEPTH_BUFFER_BIT);
  }

  shadowOn_ = false;
  if (q.shadows && sunIndex_ >= 0 && lights_[static_cast<size_t>(sunIndex_)].shadows) {
    const Mat4 box =
        ShadowBox(lights_[static_cast<size_t>(sunIndex_)], WorldMatrix(camera.transform()), q);
    shadowOn_ = ShadowPass(box, q);
    target.Bind();
  }
  BuildLightGrid(frustum, q);
  highlights_ = q.lightHighlights;
  shadowTaps_ = q.shadowSamples <= 1 ? 1 : q.shadowSamples < 4 ? 2 : 4;
  smoothReflections_ = q.smoothReflections;

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Front faces wind clockwise on screen: the engine's meshes are built for a left-handed space.
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);

  // Opaque: by program, then material, mesh and surroundings (each run one draw), then near to
  // far.
  std::sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.material != b.material) return a.material < b.material;
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.environment != b.environment) return a.environment < b.environment;
    return a.depth < b.depth;
  });
  // Then the runs of one draw each, nearest first, so that nearer surfaces hide what lies behind
  // them before it is shaded: a run is as near as the nearest point of its nearest item.
  runs_.clear();
  for (std::size_t i = 0; i < opaque_.size();) {
    std::size_t end = i + 1;
    float nearest = opaque_[i].depth - opaque_[i].radius;
    while (end < opaque_.size() && opaque_[end].mesh == opaque_[i].mesh &&
           opaque_[end].material == opaque_[i].material &&
           opaque_[end].environment == opaque_[i].environment &&
           opaque_[end].order == opaque_[i].order) {
      nearest = std::min(nearest, opaque_[end].depth - opaque_[end].radius);
      ++end;
    }
    runs_.push_back({opaque_[i].order, nearest, i, end});
    i = end;
  }
  std::stable_sort(runs_.begin(), runs_.end(), [](const Run& a, const Run& b) {
    if (a.order != b.order) return a.order < b.order;
    return a.nearest < b.nearest;
  });
  sorted_.clear();
  for (const Run& r : runs_)
    sorted_.insert(sorted_.end(), opaque_.begin() + static_cast<std::ptrdiff_t>(r.begin),
                   opaque_.begin() + static_cast<std::ptrdiff_t>(r.end));
  opaque_.swap(sorted_);
  // Transparent: far to near.
  std::sort(transparent_.begin(), transparent_.end(),
            [](const Item& a, const Item& b) { return a.depth > b.depth; });
  instances_.clear();
  int next = 0;
  for (std::vector<Item>* list : {&opaque_, &transparent_})
    for (Item& it : *list) {
      it.instance = next++;
      AppendInstance(instances_, *it.world, it.reflect,
                     shadowOn_ && it.receiveShadows ? 0.8f : 0.0f);
    }
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(float)),
               instances_.data(), GL_STREAM_DRAW);

  if (!plain_) {
    const float f = camera.orthographic
                        ? static_cast<float>(target.height()) / (2 * camera.orthographicSize)
                        : static_cast<float>(target.height()) * 0.5f /
                              std::tan(std::clamp(camera.fieldOfView, 1.0f, 179.0f) * kPi / 360);
    DepthPrepass(viewProj, f);
  }
  DrawItems(opaque_, false, viewProj);

  // Projectors: their colour added onto the opaque surfaces inside their volume.
  const std::vector<Projector*>& projectors = registry_->projectors();
  if (!projectors.empty()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1, -1);
    // Every pixel outside a volume is thrown away by the program, yet a receiver as big as a
    // floor would be shaded over the whole view: the volume's sides clip it. Plain drawing takes
    // the program that writes no clip distances, as llvmpipe clips by them even with the planes
    // off.
    SurfaceProgram& pp = *Program(kProjectorShader, plain_ ? 0u : unsigned{kClipToVolume});
    pp.program.Use();
    GlProgram::Set(pp.viewProj, viewProj);
    if (!plain_)
      for (GLenum side = 0; side < 6; ++side) glEnable(GL_CLIP_DISTANCE0 + side);
    for (Projector* pr : projectors) {
      if (!pr->material) continue;
      Mat4 pm = ProjectorMatrix(*pr);
      // The volume's bounding sphere, from its eight corners.
      const Frustum volume = Frustum::Of(pm);
      Vec3 mid{};
      for (const Vec3& c : volume.corners) mid += c / 8.0f;
      float rad = 0;
      for (const Vec3& c : volume.corners) rad = std::max(rad, Vec3::Distance(c, mid));
      if (!frustum.SeesSphere(mid, rad)) continue;
      Color col = pr->material->color();
      auto tex = pr->material->mainTexture();
      GlProgram::Set(pp.projector, pm);
      GlProgram::Set(pp.projectorDir, pr->transform().forward());
      GlProgram::Set(pp.projectorPos, pr->transform().position());
      const auto [reachFrom, reachTo] = ProjectorReach(*pr);
      glUniform2f(pp.projectorReach, reachFrom, reachTo);
      GlProgram::Set(pp.color, col);
      GlProgram::Set(pp.hasTexture, tex ? 1 : 0);
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, cache_.Get(tex));
      for (const Item& it : opaque_) {
        if (Vec3::Distance(it.center, mid) > it.radius + rad) continue;
        if (!plain_ && !(volume.SeesSphere(it.center, it.radius) &&
                         SeesPlacedBox(volume, it.mesh->bounds, *it.world)))
          continue;
        glBindVertexArray(it.mesh->vao);
        Place(pp, it, 1);
        glDrawElements(GL_TRIANGLES, it.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats_.projected;
      }
    }
    for (GLenum side = 0; side < 6; ++side) glDisable(GL_CLIP_DISTANCE0 + side);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }

  if (camera.clear == CameraClear::Sky) DrawSky(engine, viewProj);

  // Transparent: blended, without writing depth.
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  DrawItems(transparent_, true, viewProj);
  stats_.transparent += static_cast<int>(transparent_.size());
  DrawGlows(camera, viewProj);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);

  if (camera.isMain) {
    mainDrawn_ = true;
    mainViewProj_ = viewProj;
  }
}

void SceneRenderer::DrawItems(std::vector<Item>& items, bool blend, const Mat4& viewProj) {
  unsigned frame = static_cast<unsigned>(dirCount_) << kDirLightsShift;
  if (shadowOn_) frame |= kSunShadow | static_cast<unsigned>(shadowTaps_) << kShadowTapsShift;
  if (gridSlots_ > 0)
    frame |= kLocalLights | (highlights_ ? kLocalHighlights : 0u) |
             static_cast<unsigned>(directLights_) << kDirectLightsShift;
  if (fogDensity_ > 0) frame |= kFog;
  if (blend) frame |= kTransparent;
  SurfaceProgram* current = nullptr;
  const MaterialParams* currentMat = nullptr;
  const std::shared_ptr<Texture>* currentEnv = nullptr;
  for (std::size_t i = 0; i < items.size();) {
    const Item& it = items[i];
    std::size_t end = i + 1;
    if (!plain_)
      while (end < items.size() && items[end].mesh == it.mesh &&
             items[end].material == it.material && items[end].environment == it.environment)
        ++end;
    const auto count = static_cast<GLsizei>(end - i);
    const unsigned instanced = count > 1 ? kInstanced : 0u;
    SurfaceProgram* p = it.material->kind == MaterialParams::Unlit
                            ? Program(kUnlitShader, instanced)
                            : Program(kLitShader, frame | instanced | it.material->features |
                                                      (it.environment ? kEnvironment : 0u));
    if (!p) {  // a variant the driver refused: left out, as a broken mesh is
      i = end;
      continue;
    }
    if (p != current) {
      current = p;
      currentMat = nullptr;
      currentEnv = nullptr;
      if (p->boundFor != cameraStamp_) BindFrame(*p, viewProj);
      p->program.Use();
    }
    if (it.material != currentMat) {
      currentMat = it.material;
      BindMaterial(*p, *it.material);
    }
    if (it.environment && it.environment != currentEnv) {
      currentEnv = it.environment;
      glActiveTexture(GL_TEXTURE6);
      glBindTexture(GL_TEXTURE_2D, cache_.Get(*currentEnv));
      glBindSampler(6, smoothReflections_
                           ? 0
                           : cache_.Sampler(**currentEnv, GpuCache::Sampling::kNearestLevel));
    }
    glBindVertexArray(it.mesh->vao);
    Place(*p, it, count);
    glDrawElementsInstanced(GL_TRIANGLES, it.mesh->indexCount, GL_UNSIGNED_INT, nullptr, count);
    stats_.drawn += count;
    stats_.triangles += count * it.mesh->indexCount / 3;
    ++stats_.batches;
    HandOverWhenDue();
    i = end;
  }
}

void SceneRenderer::HandOverWhenDue() {
  if (handOverEvery_.count() <= 0) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - lastHandOver_ < handOverEvery_) return;
  glFlush();
  lastHandOver_ = now;
}

template <class Skip>
void SceneRenderer::DrawDepth(const std::vector<Item>& items, const Mat4& viewProj, Skip&& skip) {
  SurfaceProgram* current = nullptr;
  for (std::size_t i = 0; i < items.size();) {
    std::size_t end = i + 1;
    if (!plain_)
      while (end < items.size() && items[end].mesh == items[i].mesh) ++end;
    const Item& it = items[i];
    if (skip(it)) {
      i = end;
      continue;
    }
    const auto count = static_cast<GLsizei>(end - i);
    SurfaceProgram* p = Program(kDepthShader, count > 1 ? kInstanced : 0u);
    if (p != current) {
      current = p;
      p->program.Use();
      GlProgram::Set(p->viewProj, viewProj);
    }
    glBindVertexArray(it.mesh->vao);
    Place(*p, it, count);
    glDrawElementsInstanced(GL_TRIANGLES, it.mesh->indexCount, GL_UNSIGNED_INT, nullptr, count);
    HandOverWhenDue();
    i = end;
  }
}

void SceneRenderer::DepthPrepass(const Mat4& viewProj, float pixelsPerMetreAtOne) {
  // The depth of the surfaces that hide much of the view first, so the colour pass shades what
  // lies behind them not at all, whatever the order: shading is where a software renderer
  // spends its time. Surfaces of many small triangles (a car) would cost more vertices than
  // they save pixels and come in the colour pass only.
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  DrawDepth(opaque_, viewProj, [&](const Item& it) {
    const float nearest = it.depth - it.radius;
    if (nearest > kPrepassReach) return true;
    const float pixels = it.radius * pixelsPerMetreAtOne / std::max(nearest, 1.0f);
    return 3.14159f * pixels * pixels <
           kPrepassPixelsPerTriangle * static_cast<float>(it.mesh->indexCount / 3);
  });
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void SceneRenderer::BindFrame(SurfaceProgram& p, const Mat4& viewProj) {
  auto rgb = [](Color c) { return Vec3{c.r, c.g, c.b}; };
  p.boundFor = cameraStamp_;
  p.program.Use();
  GlProgram::Set(p.viewProj, viewProj);
  GlProgram::Set(p.cameraPos, camPos_);
  GlProgram::Set(p.fogColor, rgb(fogColor_));
  GlProgram::Set(p.fogDensity, fogDensity_);
  if (!p.lit) return;
  GlProgram::Set(p.ambientSky, rgb(ambientSky_));
  GlProgram::Set(p.ambientEquator, rgb(ambientEquator_));
  GlProgram::Set(p.ambientGround, rgb(ambientGround_));
  GlProgram::Set(p.shadowMatrix, shadowMatrix_);
  GlProgram::Set(p.shadowTexel, shadowSize_ > 0 ? 1.0f / static_cast<float>(shadowSize_) : 0.0f);
  GlProgram::Set(p.shadowNormalOffset, shadowTexelMetres_);
  if (dirCount_ > 0) {
    glUniform4fv(p.dirLight, dirCount_, &dirLight_[0].x);
    glUniform4fv(p.dirColor, dirCount_, &dirColor_[0].x);
  }
  glUniform4f(p.grid, gridOrigin_.x, gridOrigin_.y, gridCell_, 0);
  glUniform2i(p.gridCells, gridCellsX_, gridCellsZ_);
  glActiveTexture(GL_TEXTURE3);
  glBindTexture(GL_TEXTURE_2D, shadowOn_ ? shadowTex_ : 0);
}

void SceneRenderer::BindMaterial(SurfaceProgram& p, const MaterialParams& m) {
  GlProgram::Set(p.color, m.color);
  glUniform4f(p.mainST, m.mainST.x, m.mainST.y, m.mainST.z, m.mainST.w);
  GlProgram::Set(p.emission, Vec3{m.emission.r, m.emission.g, m.emission.b});
  GlProgram::Set(p.hasEmissionMap, m.emissionTex ? 1 : 0);  // the unlit program's
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, cache_.Get(m.mainTex));
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, cache_.Get(m.emissionTex));
  if (!p.lit) return;
  glUniform4f(p.detailST, m.detailST.x, m.detailST.y, m.detailST.z, m.detailST.w);
  GlProgram::Set(p.uvSec, m.uvSec);
  GlProgram::Set(p.gloss, m.gloss);
  GlProgram::Set(p.shininess, m.shininess);
  GlProgram::Set(p.metallic, m.metallic);
  GlProgram::Set(p.clearCoat, m.clearCoat);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, m.detail ? cache_.Get(m.detailTex) : cache_.white());
}

void SceneRenderer::BuildLightGrid(const Frustum& view, const RenderQuality& q) {
  local_.clear();
  glowData_.clear();
  const float reach = std::max(q.lightDistance, 0.0f);
  for (std::size_t i = 0; i < lights_.size(); ++i) {
    const LightData& l = lights_[i];
    if (l.directional) continue;
    // Lights fade out of per-pixel lighting over the last quarter of the distance, and into a
    // glow over the same stretch.
    const float d = Vec3::Distance(camPos_, l.center);
    const float fade = reach > 0 ? std::clamp((reach - d) / (reach * 0.25f), 0.0f, 1.0f) : 0.0f;
    if (fade > 0 && view.SeesSphere(l.center, l.range)) {
      LightData faded = l;
      faded.color = {l.color.x * fade, l.color.y * fade, l.color.z * fade, l.color.w};
      local_.push_back(faded);
    }
    if (fade < 1) {
      const float radius = std::clamp(l.range * 0.05f, 0.25f, 2.0f);
      if (!view.SeesSphere(l.center, radius)) continue;
      const float f = fogDensity_ * d;
      const float strength = (1 - fade) * std::exp(-f * f);
      glowData_.insert(glowData_.end(),
                       {l.center.x, l.center.y, l.center.z, radius, l.color.x * strength,
                        l.color.y * strength, l.color.z * strength, 0});
    }
  }
  stats_.glows += static_cast<int>(glowData_.size() / 8);
  if (local_.size() > static_cast<std::size_t>(kMaxGridLights)) {
    // The nearest ones.
    std::nth_element(local_.begin(), local_.begin() + kMaxGridLights, local_.end(),
                     [&](const LightData& a, const LightData& b) {
                       return (a.center - camPos_).SqrLength() < (b.center - camPos_).SqrLength();
                     });
    local_.resize(kMaxGridLights);
  }
  gridSlots_ = local_.empty() ? 0 : std::clamp(q.pixelLights, 0, shaders::kMaxCellLights);
  stats_.pixelLights += gridSlots_ > 0 ? static_cast<int>(local_.size()) : 0;
  directLights_ = 0;
  if (gridSlots_ == 0) return;

  // As few lights as a cell takes: every cell would list them all, and a pixel takes them
  // straight from the block (a light beyond its reach adds nothing), sparing it the grid's look-ups
  // by pixel, which a software renderer makes one lane at a time. Their count is rounded up to
  // two (a car's headlamps by day), four or eight, the lights made up to it reaching no pixel:
  // each count is a program of its own for every surface, and each program costs a software
  // renderer a megabyte or more, so a drive through the lit streets would otherwise build eight
  // of them per surface.
  const bool direct = static_cast<int>(local_.size()) <= gridSlots_;
  directLights_ = !direct              ? 0
                  : local_.size() <= 2 ? 2
                  : local_.size() <= 4 ? 4
                                       : shaders::kMaxCellLights;
  lightData_.clear();
  for (const LightData& l : local_)
    lightData_.insert(lightData_.end(),
                      {l.pos.x, l.pos.y, l.pos.z, l.pos.w, l.color.x, l.color.y, l.color.z,
                       1 / (l.range * l.range), l.spot.x, l.spot.y, l.spot.z, l.spot.w});
  // A black point light whose reach is next to nothing.
  for (std::size_t k = local_.size(); k < static_cast<std::size_t>(directLights_); ++k)
    lightData_.insert(lightData_.end(), {0, 0, 0, 1, 0, 0, 0, 1e30f, 0, 0, 0, 0});
  // The whole block, as the programs declare it.
  lightData_.resize(static_cast<std::size_t>(kLightBlockEntries) * 4, 0.0f);
  glBindBuffer(GL_UNIFORM_BUFFER, lightBlock_);
  glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(lightData_.size() * sizeof(float)),
               lightData_.data(), GL_STREAM_DRAW);
  glBindBufferBase(GL_UNIFORM_BUFFER, 0, lightBlock_);
  if (direct) return;

  float minX = 1e30f, minZ = 1e30f, maxX = -1e30f, maxZ = -1e30f;
  for (const LightData& l : local_) {
    minX = std::min(minX, l.center.x - l.range);
    maxX = std::max(maxX, l.center.x + l.range);
    minZ = std::min(minZ, l.center.z - l.range);
    maxZ = std::max(maxZ, l.center.z + l.range);
  }
  gridCell_ = std::max({kMinGridCell, std::max(maxX - minX, maxZ - minZ) / kMaxGridCells,
                        std::sqrt((maxX - minX) * (maxZ - minZ) / shaders::kMaxGridCellCount)});
  for (;; gridCell_ *= 1.05f) {
    gridCellsX_ =
        std::clamp(static_cast<int>(std::ceil((maxX - minX) / gridCell_)), 1, kMaxGridCells);
    gridCellsZ_ =
        std::clamp(static_cast<int>(std::ceil((maxZ - minZ) / gridCell_)), 1, kMaxGridCells);
    if (gridCellsX_ * gridCellsZ_ <= shaders::kMaxGridCellCount) break;
  }
  gridOrigin_ = {minX, minZ};
  cells_.assign(static_cast<std::size_t>(gridCellsX_ * gridCellsZ_), CellLights{});
  for (std::size_t k = 0; k < local_.size(); ++k) {
    const LightData& l = local_[k];
    const float lx = l.center.x - minX, lz = l.center.z - minZ;
    const int x0 = std::max(0, static_cast<int>(std::floor((lx - l.range) / gridCell_)));
    const int x1 =
        std::min(gridCellsX_ - 1, static_cast<int>(std::floor((lx + l.range) / gridCell_)));
    const int z0 = std::max(0, static_cast<int>(std::floor((lz - l.range) / gridCell_)));
    const int z1 =
        std::min(gridCellsZ_ - 1, static_cast<int>(std::floor((lz + l.range) / gridCell_)));
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) {
        // The cell's nearest point to the light, on the ground.
        const float cx0 = static_cast<float>(x) * gridCell_,
                    cz0 = static_cast<float>(z) * gridCell_;
        const float nx = std::clamp(lx, cx0, cx0 + gridCell_) - lx;
        const float nz = std::clamp(lz, cz0, cz0 + gridCell_) - lz;
        if (nx * nx + nz * nz > l.range * l.range) continue;
        // Lights nearer the cell's middle, for their reach, come first.
        const float mx = cx0 + gridCell_ * 0.5f - lx, mz = cz0 + gridCell_ * 0.5f - lz;
        cells_[static_cast<size_t>(z * gridCellsX_ + x)].Offer(
            std::sqrt(mx * mx + mz * mz) / l.range, static_cast<int>(k), gridSlots_);
      }
  }
  static_assert(shaders::kMaxCellLights <= 8, "a cell's lights are two words of bytes");
  const int cells = gridCellsX_ * gridCellsZ_;
  // The whole block, as the programs declare it.
  gridData_.assign(static_cast<std::size_t>(shaders::kMaxGridCellCount) * 2, 0u);
  for (int k = 0; k < cells; ++k) {
    const CellLights& c = cells_[static_cast<size_t>(k)];
    std::uint32_t* out = &gridData_[static_cast<size_t>(k) * 2];
    for (int s = 0; s < c.count; ++s)
      out[s / 4] |= static_cast<std::uint32_t>(c.best[static_cast<size_t>(s)].second + 1)
                    << (8 * (s % 4));
  }
  glBindBuffer(GL_UNIFORM_BUFFER, gridBlock_);
  glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(gridData_.size() * sizeof(std::uint32_t)),
               gridData_.data(), GL_STREAM_DRAW);
  glBindBufferBase(GL_UNIFORM_BUFFER, 1, gridBlock_);
}

void SceneRenderer::DrawGlows(const Camera& camera, const Mat4& viewProj) {
  if (glowData_.empty()) return;
  glBlendFunc(GL_ONE, GL_ONE);
  glDisable(GL_CULL_FACE);
  glow_.Use();
  GlProgram::Set(glowViewProj_, viewProj);
  GlProgram::Set(glowRight_, camera.transform().right());
  GlProgram::Set(glowUp_, camera.transform().up());
  glBindVertexArray(glowVao_);
  glBindBuffer(GL_ARRAY_BUFFER, glowVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(glowData_.size() * sizeof(float)),
               glowData_.data(), GL_STREAM_DRAW);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(glowData_.size() / 8));
  glEnable(GL_CULL_FACE);
}

Mat4 SceneRenderer::ShadowBox(const LightData& sun, const Mat4& cameraWorld,
                              const RenderQuality& q) {
  // A box around the part of the view nearest the camera, seen from the sun. Its centre moves
  // in steps, so the shadow's edges do not crawl as the camera moves and a map stays valid
  // while the camera stays within a step; the box is a step wider to cover the view wherever
  // the steps put it.
  const int size = std::clamp(q.shadowMapSize, 256, 4096);
  const float half = std::max(q.shadowDistance, 1.0f) * 0.5f;
  const float step = 2 * half * kShadowStepFraction;
  const float box = half + step;
  Vec3 forward = cameraWorld.TransformDirection({0, 0, 1}).Normalized();
  Vec3 centre = camPos_ + forward * half;
  Vec3 dir = Vec3{sun.pos.x, sun.pos.y, sun.pos.z}.Normalized();
  Quat look = Quat::LookRotation(dir, std::fabs(dir.y) > 0.99f ? Vec3{0, 0, 1} : Vec3::Up());
  Mat4 rot = Mat4::Rotation(look);
  Mat4 rotInv = rot.Inverse();
  Vec3 c = rotInv.TransformPoint(centre);
  c.x = std::floor(c.x / step) * step;
  c.y = std::floor(c.y / step) * step;
  c.z = std::floor(c.z / step) * step;
  float depthReach = box * 4;
  Mat4 view = (rot * Mat4::Translation({c.x, c.y, c.z - depthReach * 0.5f})).Inverse();
  Mat4 proj = Mat4::Orthographic(box, box, 0.0f, depthReach);
  shadowTexelMetres_ = 2 * box / static_cast<float>(size);
  return proj * view;
}

bool SceneRenderer::EnsureDepthMap(unsigned& fbo, unsigned& tex, int size) {
  if (!fbo) glGenFramebuffers(1, &fbo);
  if (!tex) glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  // Sixteen bits part the sun's box into 65,536 depths, each a fortieth of the bias the look-ups
  // take, at half the memory of 24 (held in 32 bits) for each of the two maps.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_SHORT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return ok;
}

void SceneRenderer::DrawCasters(std::vector<Item>& casters, unsigned fbo, bool clear,
                                const Mat4& lightViewProj, int size) {
  std::sort(casters.begin(), casters.end(),
            [](const Item& a, const Item& b) { return a.mesh < b.mesh; });
  instances_.clear();
  for (std::size_t i = 0; i < casters.size(); ++i) {
    casters[i].instance = static_cast<int>(i);
    AppendInstance(instances_, *casters[i].world, 0, 0);
  }
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(float)),
               instances_.data(), GL_STREAM_DRAW);

  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(0, 0, size, size);
  glDepthMask(GL_TRUE);
  if (clear) glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  DrawDepth(casters, lightViewProj, [](const Item&) { return false; });
  glDisable(GL_POLYGON_OFFSET_FILL);
  stats_.shadowCasters += static_cast<int>(casters.size());
}

// The texels of a `size` map that the mesh boxes of `items` cover, one over each way for
// rounding, held to the map.
SceneRenderer::TexelRect SceneRenderer::MapRectOf(const std::vector<Item>& items,
                                                  const Mat4& lightViewProj, int size) {
  TexelRect r{size, size, 0, 0};
  const float edge = static_cast<float>(size);
  for (const Item& it : items) {
    const Mat4 toMap = lightViewProj * *it.world;
    const Bounds& b = it.mesh->bounds;
    for (int i = 0; i < 8; ++i) {
      const Vec3 p = toMap.TransformPoint(BoxCorner(b, i));
      // Held to the map's edges first, so a caster far beyond them cannot overflow the texels.
      const float x = std::clamp((p.x * 0.5f + 0.5f) * edge, 0.0f, edge),
                  y = std::clamp((p.y * 0.5f + 0.5f) * edge, 0.0f, edge);
      r.x0 = std::min(r.x0, static_cast<int>(std::floor(x)) - 1);
      r.y0 = std::min(r.y0, static_cast<int>(std::floor(y)) - 1);
      r.x1 = std::max(r.x1, static_cast<int>(std::ceil(x)) + 1);
      r.y1 = std::max(r.y1, static_cast<int>(std::ceil(y)) + 1);
    }
  }
  return {std::max(r.x0, 0), std::max(r.y0, 0), std::min(r.x1, size), std::min(r.y1, size)};
}

bool SceneRenderer::ShadowPass(const Mat4& lightViewProj, const RenderQuality& q) {
  const int size = std::clamp(q.shadowMapSize, 256, 4096);
  if (size != shadowSize_ || !shadowFbo_) {
    shadowDigest_ = mapOnStill_ = 0;
    shadowSize_ = EnsureDepthMap(shadowFbo_, shadowTex_, size) ? size : 0;
  }
  if (shadowSize_ != size) return false;
  const Frustum box = Frustum::Of(lightViewProj);
  // The still casters' digest, and the moving ones' parts, added to it for the whole map's.
  Digest still, moving;
  still.Add(lightViewProj);
  still.AddPart(0, static_cast<std::uint64_t>(size));
  // A caster first met while the box stayed has just come into being, been shown or moved in:
  // it counts as moving until it has stood still a while. Everything in a new box starts still.
  const bool sameBox = still.value() == lastShadowBox_;
  if (!plain_) lastShadowBox_ = still.value();
  if (frame_ % kSettleFrames == 0)
    std::erase_if(casterTracks_,
                  [&](const auto& kv) { return kv.second.seen + kSettleFrames < frame_; });
  casters_.clear();
  movers_.clear();
  auto consider = [&](const RenderRegistry::Entry& e) {
    MeshRenderer* r = e.renderer;
    if (!r->castShadows) return;
    const auto& mat = r->sharedMaterial();
    if (!mat) return;
    const MaterialParams& mp = Params(mat);
    if (mp.transparent || mp.kind == MaterialParams::Skip) return;
    // Outlines are all a shadow shows: the coarsest mesh draws it.
    const std::shared_ptr<Mesh>& shadowMesh = r->ShadowMesh();
    const GpuMesh* gm = cache_.Get(plain_ ? r->mesh() : shadowMesh);
    if (!gm) return;
    Item it{};
    it.mesh = gm;
    it.world = &r->transform().localToWorld();
    const std::uint64_t id = reinterpret_cast<std::uintptr_t>(r) ^
                             reinterpret_cast<std::uintptr_t>(shadowMesh.get()) << 1;
    if (plain_) {
      casters_.push_back(it);
      still.AddPart(id, e.version);
      return;
    }
    auto [at, fresh] = casterTracks_.try_emplace(r);
    CasterTrack& t = at->second;
    if (fresh ? sameBox : t.version != e.version) t.stillFrom = frame_ + kSettleFrames;
    t.version = e.version;
    t.seen = frame_;
    if (t.stillFrom > frame_) {
      movers_.push_back(it);
      moving.AddPart(id, e.version);
    } else {
      casters_.push_back(it);
      still.AddPart(id, e.version);
    }
  };
  if (plain_) {
    registry_->ForEach([&](const RenderRegistry::Entry& e) {
      if (box.SeesSphere(e.center, e.radius)) consider(e);
    });
    if (casters_.empty()) return false;
    shadowMatrix_ = lightViewProj;
    DrawCasters(casters_, shadowFbo_, true, lightViewProj, size);
    // The same casters as the shortcuts would draw, so a shortcut frame keeps the map.
    shadowDigest_ = still.value();
    mapOnStill_ = 0;
    return true;
  }
  registry_->Query(box, consider);
  if (casters_.empty() && movers_.empty()) return false;
  shadowMatrix_ = lightViewProj;
  Digest all = still;
  all.AddParts(moving);
  if (all.value() == shadowDigest_) return true;  // the kept map shows just this

  if (!movers_.empty() && size != stillSize_) {
    stillDigest_ = 0;
    stillSize_ = EnsureDepthMap(stillFbo_, stillTex_, size) ? size : 0;
  }
  if (movers_.empty() || stillSize_ != size) {
    // Nothing moves (or there is no room for a second map): all in one, the still map as it was.
    casters_.insert(casters_.end(), movers_.begin(), movers_.end());
    DrawCasters(casters_, shadowFbo_, true, lightViewProj, size);
    mapOnStill_ = 0;
  } else {
    if (still.value() != stillDigest_) {
      DrawCasters(casters_, stillFbo_, true, lightViewProj, size);
      stillDigest_ = still.value();
    }
    // The map holds the still one but where the last movers were drawn: only that is put
    // back, unless the map was drawn otherwise since.
    TexelRect back = moversRect_;
    if (mapOnStill_ != stillDigest_) back = {0, 0, size, size};
    if (back.x1 > back.x0 && back.y1 > back.y0) {
      const int w = back.x1 - back.x0, h = back.y1 - back.y0;
      if (copyImage_) {
        glCopyImageSubData(stillTex_, GL_TEXTURE_2D, 0, back.x0, back.y0, 0, shadowTex_,
                           GL_TEXTURE_2D, 0, back.x0, back.y0, 0, w, h, 1);
      } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, stillFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo_);
        glBlitFramebuffer(back.x0, back.y0, back.x1, back.y1, back.x0, back.y0, back.x1, back.y1,
                          GL_DEPTH_BUFFER_BIT, GL_NEAREST);
      }
    }
    moversRect_ = MapRectOf(movers_, lightViewProj, size);
    DrawCasters(movers_, shadowFbo_, false, lightViewProj, size);
    stats_.shadowMovers += static_cast<int>(movers_.size());
    mapOnStill_ = stillDigest_;
  }
  shadowDigest_ = all.value();
  return true;
}

void SceneRenderer::DrawSky(Engine& engine, const Mat4& viewProj) {
  auto& settings = RenderSettings::Of(engine);
  const auto& mat = settings.skyMaterial();
  auto rgb = [](Color c) { return Vec3{c.r, c.g, c.b}; };
  Vec3 top = rgb(ambientSky_), horizon = rgb(ambientEquator_), ground = rgb(ambientGround_);
  float exposure = 1;
  std::shared_ptr<Texture> tex;
  if (mat) {
    top = rgb(mat->HasColor("_SkyColor") ? mat->GetColor("_SkyColor") : mat->color());
    if (mat->HasColor("_HorizonColor")) horizon = rgb(mat->GetColor("_HorizonColor"));
    if (mat->HasColor("_GroundColor")) ground = rgb(mat->GetColor("_GroundColor"));
    exposure = mat->GetFloat("_Exposure", 1);
    tex = mat->mainTexture();
  }
  Vec3 sunDir{0, -1, 0}, sunColor{};
  if (sunIndex_ >= 0) {
    const LightData& s = lights_[static_cast<size_t>(sunIndex_)];
    sunDir = -Vec3{s.pos.x, s.pos.y, s.pos.z}.Normalized();
    sunColor = {s.color.x, s.color.y, s.color.z};
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  sky_.Use();
  sky_.Set("uInvViewProj", viewProj.Inverse());
  sky_.Set("uSkyTop", top);
  sky_.Set("uSkyHorizon", horizon);
  sky_.Set("uSkyGround", ground);
  sky_.Set("uSunDir", sunDir);
  sky_.Set("uSunColor", sunColor);
  sky_.Set("uExposure", exposure);
  sky_.Set("uHasTexture", tex ? 1 : 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, cache_.Get(tex));
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
}

void SceneRenderer::DrawFlares(const RenderTarget& scene, int width, int height) {
  if (!mainDrawn_) return;
  // The flares of this frame's Render(): nothing ran in between.
  const std::vector<LensFlare*>& flares = registry_->flares();
  if (flares.empty()) return;
  const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  flare_.Use();
  glBindVertexArray(emptyVao_);
  for (LensFlare* f : flares) {
    if (f->brightness <= 0) continue;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, cache_.Get(f->texture));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene.depthTexture());
    const Transform& t = f->transform();
    // A flare on a directional light sits at infinity, towards the light.
    const Light* light = f->Get<Light>();
    Vec4 clip;
    float depth;
    if (light && light->kind == LightKind::Directional) {
      Vec3 d = -t.forward();
      clip = mainViewProj_ * Vec4{d.x, d.y, d.z, 0};
      depth = 1.0f;
    } else {
      Vec3 p = t.position();
      clip = mainViewProj_ * Vec4{p.x, p.y, p.z, 1};
      depth = -1;
    }
    if (clip.w <= 1e-5f) continue;
    Vec3 ndc{clip.x / clip.w, clip.y / clip.w, clip.z / clip.w};
    if (std::fabs(ndc.x) > 1.1f || std::fabs(ndc.y) > 1.1f) continue;
    if (depth < 0) {
      if (ndc.z > 1) continue;
      depth = ndc.z * 0.5f + 0.5f;
    }
    ++stats_.flares;
    glUniform2f(flareU_.lightNdc, ndc.x, ndc.y);
    GlProgram::Set(flareU_.lightDepth, depth);
    Color c = f->color * std::min(f->brightness, 4.0f);
    // The glow on the light, then ghosts along the line through the screen's centre.
    struct Element {
      float along, size, ring, strength;
    } elements[] = {{0, 0.35f, 0, 0.9f},    {0, 0.12f, 0, 1.2f},     {-0.45f, 0.08f, 0, 0.25f},
                    {-0.9f, 0.2f, 1, 0.3f}, {-1.3f, 0.05f, 0, 0.3f}, {0.5f, 0.04f, 0, 0.2f}};
    for (const Element& e : elements) {
      float s = e.size * std::sqrt(std::min(f->brightness, 4.0f));
      glUniform2f(flareU_.center, ndc.x * (1 + e.along), ndc.y * (1 + e.along));
      GlProgram::Set(flareU_.hasTexture, e.along == 0 && f->texture ? 1 : 0);
      glUniform2f(flareU_.halfSize, s / aspect, s);
      GlProgram::Set(flareU_.color, Vec3{c.r * e.strength, c.g * e.strength, c.b * e.strength});
      GlProgram::Set(flareU_.ring, e.ring);
      glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
  }
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  glUseProgram(0);
}

}  // namespace vx
