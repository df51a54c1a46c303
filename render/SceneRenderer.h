#pragma once
// Draws the engine's scene: every active camera by depth (the main one last), each with its
// sky or clear colour, the opaque mesh renderers front to back with their lights and the sun's
// shadow, the projectors' glow on the surfaces they reach, and the transparent renderers back
// to front. Lens flares are drawn afterwards over the composed frame.
//
// Shaders by material shader name: "Lit" (and any unknown name), "LitTransparent", "Unlit",
// "UnlitTransparent". Renderers with a "Sky" or "Projector" material are not drawn as surfaces.
// Properties read: "_Color" (main colour; alpha for the transparent shaders), "_MainTex" with
// its scale and offset, "_EmissionColor" (times "_EmissionMap" when set), "_Glossiness"
// (0..1, default 0.5), "_Metallic" (reflection strength, default 0), "_ClearCoat" (0..1, a
// glossy lacquer over the colour, default 0), and the detail layer:
// keyword "_DETAIL_MULX2" with "_DetailAlbedoMap" and its own scale and offset, on the UV set
// named by "_UVSec" (0 or 1). Glossy surfaces inside a reflection probe's box mirror its
// environment panorama, blurred as the gloss falls; elsewhere the ambient colours.
//
// The sky material ("Sky"): "_SkyColor" overhead (else its main colour), "_HorizonColor" (else
// the ambient equator colour), "_GroundColor" (else the ambient ground colour), "_Exposure"
// (default 1), or a panorama in "_MainTex".
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/Color.h"
#include "render/GlProgram.h"
#include "render/Mat4.h"
#include "render/RenderQuality.h"
#include "render/RenderTarget.h"

namespace vx {

class Engine;
class GpuCache;
class Material;
class Texture;
class Camera;
class Light;
class MeshRenderer;
class ReflectionProbe;
class Projector;
class LensFlare;
class SceneObject;
struct GpuMesh;

struct SceneStats {
  int cameras = 0;
  int drawn = 0;   // surface draws, all cameras
  int culled = 0;  // outside the view or beyond the draw distance
  int transparent = 0;
  int lights = 0;
  int shadowCasters = 0;
  int projected = 0;  // projector draws
  int flares = 0;
};

class SceneRenderer {
 public:
  explicit SceneRenderer(GpuCache& cache);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  bool Init(std::string& error);
  // Draws into `target` (its size is the view). False when no camera drew; the target is then
  // cleared to black.
  bool Render(Engine& engine, RenderTarget& target, const RenderQuality& quality);
  // The lens flares the last Render() found, in its main camera's view, drawn additively into
  // whatever is bound (the composed frame of `width` x `height`), hidden where `scene`'s depth
  // covers their light.
  void DrawFlares(const RenderTarget& scene, int width, int height);
  const SceneStats& stats() const { return stats_; }

  struct MaterialParams;
  struct Item;
  struct LightData;

 private:
  // The frame's active components of the kinds drawn, found in one walk over the shown objects.
  struct Found {
    std::vector<Camera*> cameras;
    std::vector<Light*> lights;
    std::vector<MeshRenderer*> renderers;
    std::vector<ReflectionProbe*> probes;
    std::vector<Projector*> projectors;
    std::vector<LensFlare*> flares;
    void Clear();
    void Walk(const SceneObject& o);
  };

  const MaterialParams& Params(const std::shared_ptr<Material>& m);
  void DrawCamera(Engine& engine, Camera& camera, RenderTarget& target,
                  const RenderQuality& quality);
  bool ShadowPass(const std::vector<Item>& casters, const LightData& sun, const Mat4& cameraWorld,
                  const Vec3& camPos, const RenderQuality& q, Mat4& shadowMatrix);
  void BindMaterial(GlProgram& p, const MaterialParams& m);
  void SetLights(GlProgram& p, const Item& item);
  void DrawSky(Engine& engine, const Mat4& viewProj);

  GpuCache& cache_;
  Found found_;
  GlProgram lit_, litTransparent_, unlit_, shadow_, sky_, projector_, flare_;
  unsigned shadowFbo_ = 0, shadowTex_ = 0;
  int shadowSize_ = 0;
  unsigned emptyVao_ = 0;
  SceneStats stats_;

  std::unordered_map<const Material*, std::unique_ptr<MaterialParams>> params_;
  std::vector<LightData> lights_;
  int sunIndex_ = -1;
  std::vector<int> selection_;  // the lights the shader holds now
  std::vector<int> chosen_;
  std::vector<std::pair<float, int>> nearby_;
  // Filled per camera.
  Vec3 camPos_{};
  Color ambientSky_, ambientEquator_, ambientGround_, fogColor_;
  float fogDensity_ = 0;
  bool shadowOn_ = false;
  Mat4 shadowMatrix_;
  float shadowTexelMetres_ = 0;
  // The main camera's last view, for the flares.
  bool mainDrawn_ = false;
  Mat4 mainViewProj_;
};

}  // namespace vx
