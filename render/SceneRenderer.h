#pragma once
// Draws the engine's scene: every active camera by depth (the main one last), each with its
// sky or clear colour, the opaque mesh renderers front to back with their lights and the sun's
// shadow, the projectors' glow on the surfaces they reach, the transparent renderers back to
// front, and a glow at each light too far away to light anything. Lens flares are drawn
// afterwards over the composed frame.
//
// What to draw comes from the engine's RenderRegistry, culled with its grid. A renderer with
// coarser meshes is drawn from the one its share of the view (times the level's mesh detail)
// calls for, and into the sun's shadow from its coarsest. Renderers of the same mesh and material
// are drawn together, one instance each. The directional lights reach every surface; point and spot
// lights within the quality level's light distance are sorted into a grid over the ground plane
// once a frame, and each pixel takes the lights of its cell (at most the level's pixel lights). The
// sun's shadow map is kept from frame to frame while the sun, the shadow's box and every caster in
// it stay as they were. Casters that moved lately (changed pose, mesh or came into being less than
// a second of frames ago) are drawn each frame over a copy of a map of the still ones, which is
// drawn again only when the sun, the box or one of them changes.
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
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Frustum.h"
#include "render/GlProgram.h"
#include "render/Mat4.h"
#include "render/RenderQuality.h"
#include "render/RenderTarget.h"

namespace vx {

class Engine;
class GpuCache;
class Material;
class MeshRenderer;
class Texture;
class Camera;
class RenderRegistry;
struct GpuMesh;

struct SceneStats {
  int cameras = 0;
  int drawn = 0;      // surfaces drawn, all cameras
  int batches = 0;    // draw calls for them
  int triangles = 0;  // of the surfaces drawn
  int culled = 0;     // renderers a camera did not draw: outside its view or beyond the distance
  int transparent = 0;
  int lights = 0;
  int pixelLights = 0;  // point and spot lights in the light grid
  int glows = 0;
  int shadowCasters = 0;  // drawn into the shadow map this frame (0 when it was kept)
  int shadowMovers = 0;   // of them, the moving casters drawn over the still ones' map
  int projected = 0;      // projector draws
  int flares = 0;
  int programs = 0;  // mesh programs built so far, all variants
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
  // Plain drawing: every renderer tested against the view on its own and drawn on its own from
  // its finest mesh, the shadow map drawn afresh every frame. The picture the shortcuts must
  // match.
  void SetPlain(bool plain) { plain_ = plain; }
  // A renderer that collects a frame's triangles before shading any (a software one) is handed
  // what has been drawn each time drawing has taken this long since the last hand-over, and
  // shades it while the rest of the frame is drawn; 0: it waits for the end of the frame.
  void SetHandOverEvery(std::chrono::microseconds drawing) { handOverEvery_ = drawing; }

  struct MaterialParams;
  struct Item;
  struct LightData;
  struct SurfaceProgram;

 private:
  const MaterialParams& Params(const std::shared_ptr<Material>& m);
  void DrawCamera(Engine& engine, Camera& camera, RenderTarget& target,
                  const RenderQuality& quality);
  Mat4 ShadowBox(const LightData& sun, const Mat4& cameraWorld, const RenderQuality& q);
  bool ShadowPass(const Mat4& lightViewProj, const RenderQuality& q);
  struct TexelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };
  static TexelRect MapRectOf(const std::vector<Item>& items, const Mat4& lightViewProj, int size);
  // Sorts `casters` by mesh into the frame's instances and draws their depth into `fbo`, cleared
  // first when `clear`.
  void DrawCasters(std::vector<Item>& casters, unsigned fbo, bool clear, const Mat4& lightViewProj,
                   int size);
  // A depth map of `size` for `fbo`/`tex`; false when the driver refuses it.
  static bool EnsureDepthMap(unsigned& fbo, unsigned& tex, int size);
  void BuildLightGrid(const Frustum& view, const RenderQuality& q);
  void BindFrame(SurfaceProgram& p, const Mat4& viewProj);
  void BindMaterial(SurfaceProgram& p, const MaterialParams& m);
  void DrawItems(std::vector<Item>& items, bool blend, const Mat4& viewProj);
  void HandOverWhenDue();
  // `pixelsPerMetreAtOne`: how many pixels a metre across covers one metre from the camera.
  void DepthPrepass(const Mat4& viewProj, float pixelsPerMetreAtOne);
  // Draws runs of one mesh depth only, leaving out the runs `skip` says of their first item.
  template <class Skip>
  void DrawDepth(const std::vector<Item>& items, const Mat4& viewProj, Skip&& skip);
  void DrawGlows(const Camera& camera, const Mat4& viewProj);
  void DrawSky(Engine& engine, const Mat4& viewProj);

  GpuCache& cache_;
  // Mesh programs by shader and feature, built when first drawn.
  enum Shader : unsigned { kLitShader, kUnlitShader, kProjectorShader, kDepthShader };
  enum Feature : unsigned {
    kMainTex = 1,
    kDetail = 2,
    kEmissionMap = 4,
    kClearCoat = 8,
    kEnvironment = 16,
    kSunShadow = 32,
    kLocalLights = 64,
    kTransparent = 128,
    kInstanced = 256,  // the pose from per-instance attributes rather than uniforms
    kLocalHighlights = 512,
    kFog = 1024,
    kAllFeatures = 2047,
    // A projector's: the sides of its volume clip what it is drawn over.
    kClipToVolume = 2048,
    // With LOCAL_LIGHTS: the count of the view's local lights when every pixel takes them all,
    // read straight from the block instead of through the grid (0: through the grid).
    kDirectLightsShift = 12,
    // With SUN_SHADOW: the filtered look-ups of the shadow map per pixel (1, 2 or 4).
    kShadowTapsShift = 16,
    // The count of the frame's directional lights (0 to 4).
    kDirLightsShift = 19,
  };
  SurfaceProgram* Program(Shader shader, unsigned features, std::string* error = nullptr);
  // Gives the program the pose of `count` instances from `first` on.
  void Place(const SurfaceProgram& p, const Item& first, int count);
  std::unordered_map<unsigned, std::unique_ptr<SurfaceProgram>> programs_;
  std::uint64_t cameraStamp_ = 0;  // counts the cameras drawn
  GlProgram sky_, flare_, glow_;
  int glowViewProj_ = -1, glowRight_ = -1, glowUp_ = -1;
  struct FlareUniforms {
    int lightNdc, lightDepth, center, hasTexture, halfSize, color, ring;
  } flareU_{};
  unsigned shadowFbo_ = 0, shadowTex_ = 0;
  // The still casters' map, made when something moves, and its size.
  unsigned stillFbo_ = 0, stillTex_ = 0;
  int shadowSize_ = 0, stillSize_ = 0;
  bool copyImage_ = false;  // depth maps copied texture to texture rather than blitted
  unsigned emptyVao_ = 0, instanceVbo_ = 0, glowVao_ = 0, glowVbo_ = 0;
  unsigned gridBlock_ = 0, lightBlock_ = 0;
  SceneStats stats_;
  bool plain_ = false;
  std::chrono::microseconds handOverEvery_{0};
  std::chrono::steady_clock::time_point lastHandOver_;
  RenderRegistry* registry_ = nullptr;  // of the engine last drawn

  std::unordered_map<const Material*, std::unique_ptr<MaterialParams>> params_;
  std::vector<LightData> lights_;
  int sunIndex_ = -1;
  std::array<Vec4, 4> dirLight_{}, dirColor_{};  // the sun first, then other directional lights
  int dirCount_ = 0;
  // Scratch of the frame, kept to spare the allocations.
  std::vector<Item> opaque_, transparent_, casters_, sorted_;
  struct Run {
    unsigned order;
    float nearest;
    std::size_t begin, end;
  };
  std::vector<Run> runs_;
  std::vector<float> instances_;
  std::vector<LightData> local_;  // the view's point and spot lights, faded by distance
  std::vector<float> glowData_;
  std::vector<std::uint32_t> gridData_;
  std::vector<float> lightData_;
  struct CellLights;
  std::vector<CellLights> cells_;
  // The light grid of the camera being drawn: corner, cell size, cells, slots per cell.
  Vec2 gridOrigin_{};
  float gridCell_ = 0;
  int gridCellsX_ = 0, gridCellsZ_ = 0, gridSlots_ = 0;
  // The view's local lights when they are no more than a cell takes, so each pixel takes them
  // all without the grid (0 when the grid is in use).
  int directLights_ = 0;
  bool highlights_ = true;  // the light grid's lights give highlights
  int shadowTaps_ = 4;
  bool smoothReflections_ = true;
  // Filled per camera.
  Vec3 camPos_{};
  Color ambientSky_, ambientEquator_, ambientGround_, fogColor_;
  float fogDensity_ = 0;
  bool shadowOn_ = false;
  Mat4 shadowMatrix_;
  float shadowTexelMetres_ = 0;
  // What the kept shadow map shows: a digest of its box and casters; 0 when it shows nothing.
  // The still map's likewise, of its box and the still casters.
  std::uint64_t shadowDigest_ = 0, stillDigest_ = 0;
  // Each caster the shadow pass met lately: its registry version then, the frame (of the
  // frames drawn, `frame_`) from which it counts as still again, and the last it was met in.
  struct CasterTrack {
    std::uint64_t version = 0, stillFrom = 0, seen = 0;
  };
  std::unordered_map<const MeshRenderer*, CasterTrack> casterTracks_;
  std::uint64_t frame_ = 0;
  std::uint64_t lastShadowBox_ = 0;  // a digest of the last pass's box and map size
  std::vector<Item> movers_;
  // The still map's digest the shadow map was last made from (0: drawn otherwise), and where
  // the movers drawn over it since lie, in texels: only that differs from the still map.
  std::uint64_t mapOnStill_ = 0;
  TexelRect moversRect_;
  // The main camera's last view, for the flares.
  bool mainDrawn_ = false;
  Mat4 mainViewProj_;
};

}  // namespace vx
