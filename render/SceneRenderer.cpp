#include "render/SceneRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Engine.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/LensFlare.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Projector.h"
#include "engine/graphics/ReflectionProbe.h"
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
  float gloss = 0.5f, metallic = 0, clearCoat = 0;
};

struct SceneRenderer::Item {
  const GpuMesh* mesh;
  const MaterialParams* material;
  Mat4 world;
  Vec3 center;  // world bounding sphere
  float radius;
  float depth;  // along the camera's forward axis
  float reflect;
  const std::shared_ptr<Texture>* environment;  // the probe's panorama, or null
  bool castShadows, receiveShadows;
  unsigned order;  // grouping key for the opaque pass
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

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

struct Plane {
  Vec3 n;
  float d;
};

// Clip planes of a view-projection, pointing inwards (left, right, bottom, top, near, far).
void FrustumPlanes(const Mat4& m, Plane out[6]) {
  auto row = [&](int r) { return Vec4{m.at(r, 0), m.at(r, 1), m.at(r, 2), m.at(r, 3)}; };
  Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  auto make = [](Vec4 a, Vec4 b, float s) {
    Vec3 n{a.x + s * b.x, a.y + s * b.y, a.z + s * b.z};
    float d = a.w + s * b.w;
    float l = n.Length();
    return l > 0 ? Plane{n / l, d / l} : Plane{n, d};
  };
  out[0] = make(r3, r0, 1);
  out[1] = make(r3, r0, -1);
  out[2] = make(r3, r1, 1);
  out[3] = make(r3, r1, -1);
  out[4] = make(r3, r2, 1);
  out[5] = make(r3, r2, -1);
}

bool SphereVisible(const Plane planes[6], Vec3 c, float r) {
  for (int i = 0; i < 6; ++i)
    if (Vec3::Dot(planes[i].n, c) + planes[i].d < -r) return false;
  return true;
}

Mat4 CameraProjection(const Camera& c, float aspect, float farClip) {
  float n = std::max(c.nearClip, 0.001f);
  float f = std::max(farClip, n + 0.01f);
  if (c.orthographic)
    return Mat4::Orthographic(c.orthographicSize * aspect, c.orthographicSize, n, f);
  return Mat4::Perspective(std::clamp(c.fieldOfView, 1.0f, 179.0f), aspect, n, f);
}

Mat4 ProjectorMatrix(const Projector& p) {
  const Transform& t = p.transform();
  float n = std::max(p.nearClip, 0.001f), f = std::max(p.farClip, n + 0.01f);
  float aspect = p.aspectRatio > 0 ? p.aspectRatio : 1;
  Mat4 proj = p.orthographic
                  ? Mat4::Orthographic(std::max(p.orthographicSize, 0.001f) * aspect,
                                       std::max(p.orthographicSize, 0.001f), n, f)
                  : Mat4::Perspective(std::clamp(p.fieldOfView, 1.0f, 179.0f), aspect, n, f);
  return proj * ViewMatrix(t);
}

void SetVec4Array(GlProgram& p, const char* name, const Vec4* v, int n) {
  glUniform4fv(p.Location(name), n, &v[0].x);
}

}  // namespace

void SceneRenderer::Found::Clear() {
  cameras.clear();
  lights.clear();
  renderers.clear();
  probes.clear();
  projectors.clear();
  flares.clear();
}

void SceneRenderer::Found::Walk(const SceneObject& o) {
  if (!o.IsShown()) return;
  for (const auto& c : o.components()) {
    if (!c->IsActive()) continue;
    Component* p = c.get();
    if (auto* r = dynamic_cast<MeshRenderer*>(p))
      renderers.push_back(r);
    else if (auto* l = dynamic_cast<Light*>(p))
      lights.push_back(l);
    else if (auto* cam = dynamic_cast<Camera*>(p))
      cameras.push_back(cam);
    else if (auto* pr = dynamic_cast<Projector*>(p))
      projectors.push_back(pr);
    else if (auto* f = dynamic_cast<LensFlare*>(p))
      flares.push_back(f);
    else if (auto* rp = dynamic_cast<ReflectionProbe*>(p))
      probes.push_back(rp);
  }
  for (const auto& child : o.children()) Walk(*child);
}

SceneRenderer::SceneRenderer(GpuCache& cache) : cache_(cache) {}

SceneRenderer::~SceneRenderer() {
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  if (shadowTex_) glDeleteTextures(1, &shadowTex_);
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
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
  if (!build(lit_, kMeshVertex, kLitFragment, "", "lit") ||
      !build(litTransparent_, kMeshVertex, kLitFragment, "#define TRANSPARENT 1\n",
             "transparent") ||
      !build(unlit_, kMeshVertex, kUnlitFragment, "", "unlit") ||
      !build(shadow_, kShadowVertex, kShadowFragment, "", "shadow") ||
      !build(sky_, kSkyVertex, kSkyFragment, "", "sky") ||
      !build(projector_, kMeshVertex, kProjectorFragment, "", "projector") ||
      !build(flare_, kFlareVertex, kFlareFragment, "", "flare"))
    return false;
  for (GlProgram* p : {&lit_, &litTransparent_}) {
    p->Use();
    p->Set("uMainTex", 0);
    p->Set("uDetailTex", 1);
    p->Set("uEmissionTex", 2);
    p->Set("uShadowMap", 3);
    p->Set("uEnvironmentTex", 4);
  }
  unlit_.Use();
  unlit_.Set("uMainTex", 0);
  unlit_.Set("uEmissionTex", 2);
  sky_.Use();
  sky_.Set("uSkyTex", 0);
  projector_.Use();
  projector_.Set("uMainTex", 0);
  flare_.Use();
  flare_.Set("uDepth", 0);
  flare_.Set("uTex", 1);
  glUseProgram(0);
  glGenVertexArrays(1, &emptyVao_);
  return true;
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
  return p;
}

bool SceneRenderer::Render(Engine& engine, RenderTarget& target, const RenderQuality& quality) {
  stats_ = {};
  mainDrawn_ = false;
  // Forget the parameters of materials that were freed.
  if (engine.time().frameCount() % 120 == 0)
    std::erase_if(params_, [](auto& kv) { return kv.second->owner.expired(); });

  found_.Clear();
  for (const auto& s : engine.loadedScenes())
    for (const auto& r : s->roots()) found_.Walk(*r);
  for (const auto& r : engine.keptScene().roots()) found_.Walk(*r);
  std::vector<Camera*> cameras = found_.cameras;
  std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) {
    if (a->isMain != b->isMain) return !a->isMain;
    return a->depth < b->depth;
  });
  target.Bind();
  glClearColor(0, 0, 0, 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (cameras.empty()) return false;

  // The lights of the frame; the sun is the brightest active directional light.
  lights_.clear();
  sunIndex_ = -1;
  float sunPower = -1;
  for (Light* l : found_.lights) {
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
  glBindVertexArray(0);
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
  Plane planes[6];
  FrustumPlanes(viewProj, planes);

  // Reflection strength and picture by the probe boxes; surfaces outside every box see the
  // open sky.
  struct Probe {
    Vec3 min, max;
    float intensity;
    int importance;
    const std::shared_ptr<Texture>* environment;
  };
  std::vector<Probe> probes;
  for (ReflectionProbe* p : found_.probes) {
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

  std::vector<Item> opaque, transparent, casters;
  for (MeshRenderer* r : found_.renderers) {
    const auto& mat = r->sharedMaterial();
    if (!r->mesh || !mat) continue;
    const MaterialParams& mp = Params(mat);
    if (mp.kind == MaterialParams::Skip) continue;
    const GpuMesh* gm = cache_.Get(r->mesh);
    if (!gm) continue;
    Item it{};
    it.mesh = gm;
    it.material = &mp;
    it.world = WorldMatrix(r->transform());
    const Bounds& b = gm->bounds;
    it.center = it.world.TransformPoint(b.center());
    Vec3 ax = it.world.TransformDirection({1, 0, 0}), ay = it.world.TransformDirection({0, 1, 0}),
         az = it.world.TransformDirection({0, 0, 1});
    float scale = std::max({ax.Length(), ay.Length(), az.Length()});
    it.radius = b.size().Length() * 0.5f * scale;
    it.castShadows = r->castShadows && !mp.transparent;
    it.receiveShadows = r->receiveShadows;
    if (it.castShadows) casters.push_back(it);
    if (!SphereVisible(planes, it.center, it.radius)) {
      ++stats_.culled;
      continue;
    }
    it.depth = Vec3::Dot(it.center - camPos_, camForward);
    reflection(it.center, it);
    it.order = static_cast<unsigned>(mp.kind) * 2 + (mp.transparent ? 1 : 0);
    (mp.transparent ? transparent : opaque).push_back(it);
  }

  target.Bind();
  glDepthMask(GL_TRUE);
  if (camera.clear == CameraClear::Color) {
    glClearColor(camera.clearColor.r, camera.clearColor.g, camera.clearColor.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    glClear(GL_DEPTH_BUFFER_BIT);
  }

  shadowOn_ = false;
  if (q.shadows && sunIndex_ >= 0 && lights_[static_cast<size_t>(sunIndex_)].shadows &&
      !casters.empty()) {
    shadowOn_ = ShadowPass(casters, lights_[static_cast<size_t>(sunIndex_)],
                           WorldMatrix(camera.transform()), camPos_, q, shadowMatrix_);
    target.Bind();
  }

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Front faces wind clockwise on screen: the engine's meshes are built for a left-handed space.
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);

  // Opaque: by program, then material, then near to far.
  std::sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) {
    if (a.order != b.order) return a.order < b.order;
    if (a.material != b.material) return a.material < b.material;
    return a.depth < b.depth;
  });
  auto drawList = [&](std::vector<Item>& items, bool blend) {
    GlProgram* current = nullptr;
    const MaterialParams* currentMat = nullptr;
    const std::shared_ptr<Texture>* currentEnv = nullptr;
    for (Item& it : items) {
      GlProgram* p = it.material->kind == MaterialParams::Unlit ? &unlit_
                     : blend                                    ? &litTransparent_
                                                                : &lit_;
      if (p != current) {
        current = p;
        currentMat = nullptr;
        p->Use();
        p->Set("uViewProj", viewProj);
        p->Set("uCameraPos", camPos_);
        p->Set("uFogColor", Vec3{fogColor_.r, fogColor_.g, fogColor_.b});
        p->Set("uFogDensity", fogDensity_);
        if (p != &unlit_) {
          p->Set("uAmbientSky", Vec3{ambientSky_.r, ambientSky_.g, ambientSky_.b});
          p->Set("uAmbientEquator", Vec3{ambientEquator_.r, ambientEquator_.g, ambientEquator_.b});
          p->Set("uAmbientGround", Vec3{ambientGround_.r, ambientGround_.g, ambientGround_.b});
          p->Set("uShadowMatrix", shadowMatrix_);
          glActiveTexture(GL_TEXTURE3);
          glBindTexture(GL_TEXTURE_2D, shadowOn_ ? shadowTex_ : 0);
          p->Set("uShadowTexel", shadowSize_ > 0 ? 1.0f / static_cast<float>(shadowSize_) : 0.0f);
          p->Set("uShadowNormalOffset", shadowTexelMetres_);
          selection_.assign(1, -2);  // forces the first light upload
          p->Set("uHasEnvironment", 0);
          currentEnv = nullptr;
        }
      }
      if (it.material != currentMat) {
        currentMat = it.material;
        BindMaterial(*p, *it.material);
      }
      p->Set("uModel", it.world);
      auto nm = it.world.NormalMatrix();
      p->SetMat3("uNormalMatrix", nm.data());
      if (p != &unlit_) {
        SetLights(*p, it);
        p->Set("uReflect", it.reflect);
        if (it.environment != currentEnv) {
          currentEnv = it.environment;
          p->Set("uHasEnvironment", currentEnv ? 1 : 0);
          glActiveTexture(GL_TEXTURE4);
          glBindTexture(GL_TEXTURE_2D, currentEnv ? cache_.Get(*currentEnv) : 0);
        }
        p->Set("uShadowStrength", shadowOn_ && it.receiveShadows ? 0.8f : 0.0f);
      }
      glBindVertexArray(it.mesh->vao);
      glDrawElements(GL_TRIANGLES, it.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
      ++stats_.drawn;
    }
  };
  drawList(opaque, false);

  // Projectors: their colour added onto the opaque surfaces inside their volume.
  const std::vector<Projector*>& projectors = found_.projectors;
  if (!projectors.empty()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1, -1);
    projector_.Use();
    projector_.Set("uViewProj", viewProj);
    for (Projector* pr : projectors) {
      if (!pr->material) continue;
      Mat4 pm = ProjectorMatrix(*pr);
      // The volume's bounding sphere, from its eight corners.
      Mat4 inv = pm.Inverse();
      Vec3 corners[8], mid{};
      for (int i = 0; i < 8; ++i) {
        Vec4 c = inv * Vec4{i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f, 1};
        corners[i] = Vec3{c.x, c.y, c.z} / (c.w != 0 ? c.w : 1);
        mid += corners[i] / 8.0f;
      }
      float rad = 0;
      for (auto& c : corners) rad = std::max(rad, Vec3::Distance(c, mid));
      if (!SphereVisible(planes, mid, rad)) continue;
      Color col = pr->material->color();
      auto tex = pr->material->mainTexture();
      projector_.Set("uProjector", pm);
      projector_.Set("uProjectorDir", pr->transform().forward());
      projector_.Set("uColor", col);
      projector_.Set("uHasTexture", tex ? 1 : 0);
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, cache_.Get(tex));
      for (Item& it : opaque) {
        if (Vec3::Distance(it.center, mid) > it.radius + rad) continue;
        projector_.Set("uModel", it.world);
        auto nm = it.world.NormalMatrix();
        projector_.SetMat3("uNormalMatrix", nm.data());
        glBindVertexArray(it.mesh->vao);
        glDrawElements(GL_TRIANGLES, it.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats_.projected;
      }
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }

  if (camera.clear == CameraClear::Sky) DrawSky(engine, viewProj);

  // Transparent: far to near, blended, without writing depth.
  std::sort(transparent.begin(), transparent.end(),
            [](const Item& a, const Item& b) { return a.depth > b.depth; });
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  drawList(transparent, true);
  stats_.transparent += static_cast<int>(transparent.size());
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);

  if (camera.isMain) {
    mainDrawn_ = true;
    mainViewProj_ = viewProj;
  }
}

void SceneRenderer::BindMaterial(GlProgram& p, const MaterialParams& m) {
  p.Set("uColor", m.color);
  p.Set("uMainST", m.mainST.x, m.mainST.y, m.mainST.z, m.mainST.w);
  p.Set("uEmission", Vec3{m.emission.r, m.emission.g, m.emission.b});
  p.Set("uHasEmissionMap", m.emissionTex ? 1 : 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, cache_.Get(m.mainTex));
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, cache_.Get(m.emissionTex));
  if (&p == &unlit_) return;
  p.Set("uDetail", m.detail ? 1 : 0);
  p.Set("uDetailST", m.detailST.x, m.detailST.y, m.detailST.z, m.detailST.w);
  p.Set("uUVSec", m.uvSec);
  p.Set("uGloss", m.gloss);
  p.Set("uMetallic", m.metallic);
  p.Set("uClearCoat", m.clearCoat);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, m.detail ? cache_.Get(m.detailTex) : cache_.white());
}

void SceneRenderer::SetLights(GlProgram& p, const Item& item) {
  // The sun first (it casts the shadow), then other directional lights, then the nearest point
  // and spot lights whose range reaches the object.
  auto& local = nearby_;
  auto& chosen = chosen_;
  local.clear();
  chosen.clear();
  if (sunIndex_ >= 0) chosen.push_back(sunIndex_);
  for (size_t i = 0; i < lights_.size(); ++i) {
    const LightData& l = lights_[i];
    if (static_cast<int>(i) == sunIndex_) continue;
    if (l.directional) {
      local.push_back({-1.0f, static_cast<int>(i)});
    } else {
      float d = Vec3::Distance(l.center, item.center) - item.radius;
      if (d < l.range) local.push_back({std::max(d, 0.0f), static_cast<int>(i)});
    }
  }
  std::sort(local.begin(), local.end());
  for (auto& [d, i] : local) {
    if (static_cast<int>(chosen.size()) >= shaders::kMaxLights) break;
    chosen.push_back(i);
  }
  if (chosen == selection_) return;
  selection_ = chosen;
  Vec4 pos[shaders::kMaxLights], col[shaders::kMaxLights], spot[shaders::kMaxLights];
  int n = static_cast<int>(chosen.size());
  for (int k = 0; k < n; ++k) {
    const LightData& l = lights_[static_cast<size_t>(chosen[static_cast<size_t>(k)])];
    pos[k] = l.pos;
    col[k] = l.color;
    spot[k] = l.spot;
  }
  p.Set("uLightCount", n);
  p.Set("uShadowLight", shadowOn_ && sunIndex_ >= 0 ? 0 : -1);
  if (n > 0) {
    SetVec4Array(p, "uLightPos[0]", pos, n);
    SetVec4Array(p, "uLightColor[0]", col, n);
    SetVec4Array(p, "uLightSpot[0]", spot, n);
  }
}

bool SceneRenderer::ShadowPass(const std::vector<Item>& casters, const LightData& sun,
                               const Mat4& cameraWorld, const Vec3& camPos, const RenderQuality& q,
                               Mat4& shadowMatrix) {
  int size = std::clamp(q.shadowMapSize, 256, 4096);
  if (size != shadowSize_ || !shadowFbo_) {
    if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
    if (!shadowTex_) glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) return false;
    shadowSize_ = size;
  }
  // A box around the part of the view nearest the camera, seen from the sun, its centre moved
  // in whole texels so the shadow's edges do not crawl as the camera moves.
  float half = std::max(q.shadowDistance, 1.0f) * 0.5f;
  Vec3 forward = cameraWorld.TransformDirection({0, 0, 1}).Normalized();
  Vec3 centre = camPos + forward * half;
  Vec3 dir = Vec3{sun.pos.x, sun.pos.y, sun.pos.z}.Normalized();
  Quat look = Quat::LookRotation(dir, std::fabs(dir.y) > 0.99f ? Vec3{0, 0, 1} : Vec3::Up());
  Mat4 rot = Mat4::Rotation(look);
  Mat4 rotInv = rot.Inverse();
  Vec3 c = rotInv.TransformPoint(centre);
  float texel = 2 * half / static_cast<float>(size);
  c.x = std::floor(c.x / texel) * texel;
  c.y = std::floor(c.y / texel) * texel;
  float depthReach = half * 4;
  Mat4 view = (rot * Mat4::Translation({c.x, c.y, c.z - depthReach * 0.5f})).Inverse();
  Mat4 proj = Mat4::Orthographic(half, half, 0.0f, depthReach);
  Mat4 lightViewProj = proj * view;

  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, size, size);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 2.0f);
  shadow_.Use();
  shadow_.Set("uViewProj", lightViewProj);
  Plane planes[6];
  FrustumPlanes(lightViewProj, planes);
  for (const Item& it : casters) {
    if (!SphereVisible(planes, it.center, it.radius)) continue;
    shadow_.Set("uModel", it.world);
    glBindVertexArray(it.mesh->vao);
    glDrawElements(GL_TRIANGLES, it.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats_.shadowCasters;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  shadowMatrix = lightViewProj;
  shadowTexelMetres_ = texel;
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
  // The flares found by this frame's Render(): nothing ran in between.
  const std::vector<LensFlare*>& flares = found_.flares;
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
    flare_.Set("uLightNdc", ndc.x, ndc.y);
    flare_.Set("uLightDepth", depth);
    Color c = f->color * std::min(f->brightness, 4.0f);
    // The glow on the light, then ghosts along the line through the screen's centre.
    struct Element {
      float along, size, ring, strength;
    } elements[] = {{0, 0.35f, 0, 0.9f},    {0, 0.12f, 0, 1.2f},     {-0.45f, 0.08f, 0, 0.25f},
                    {-0.9f, 0.2f, 1, 0.3f}, {-1.3f, 0.05f, 0, 0.3f}, {0.5f, 0.04f, 0, 0.2f}};
    for (const Element& e : elements) {
      float s = e.size * std::sqrt(std::min(f->brightness, 4.0f));
      flare_.Set("uCenter", ndc.x * (1 + e.along), ndc.y * (1 + e.along));
      flare_.Set("uHasTexture", e.along == 0 && f->texture ? 1 : 0);
      flare_.Set("uHalfSize", s / aspect, s);
      flare_.Set("uColor", Vec3{c.r * e.strength, c.g * e.strength, c.b * e.strength});
      flare_.Set("uRing", e.ring);
      glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
  }
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  glUseProgram(0);
}

}  // namespace vx
