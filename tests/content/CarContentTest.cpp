// The generated car content: templates keep the parts and the wheel order the game's components
// need, with their wheels where the arches are; every car, wheel and tyre mesh is a closed solid
// without degenerate triangles and with its normals facing out; each wheel and body part's coarser
// meshes are coarser the smaller they are drawn, the garage's general view keeping the finest
// and the chase view drawing coarser ones; the bodies' second UV set lays the decal panels
// inside the unit square without overlaps at every level; and every decal is mid grey outside
// its design.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <numeric>
#include <set>
#include <tuple>

#include "core/GameTypes.h"
#include "core/VX_Cars.h"
#include "core/VX_Decals.h"
#include "core/VX_RimSize.h"
#include "customisation/VX_CarMod.h"
#include "engine/content/Resources.h"
#include "engine/core/Engine.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Texture.h"
#include "engine/math/Quat.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/WheelCatalog.h"
#include "platform/vehicle/WheelCollider.h"
#include "tools/cargen/DecalLayout.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
namespace dl = decallayout;

class CarContentTest : public ::testing::Test {
 protected:
  CarContentTest() : engine_(EngineOptions{VX_CONTENT_DIR, "/tmp/vx-car-content", nullptr}) {
    RegisterGameTypes(engine_);
    cars_ = engine_.resources().Load<VX_Cars>("VX_Assets/VX_Cars");
  }
  void TearDown() override {
    for (const auto& l : engine_.log().lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
  }
  std::shared_ptr<Mesh> BodyOf(const VX_CarMod& mod) {
    return mod.carBody ? mod.carBody->mesh() : nullptr;
  }

  Engine engine_;
  std::shared_ptr<VX_Cars> cars_;
};

// A renderer's meshes, finest first.
std::vector<const Mesh*> Levels(const MeshRenderer& r) {
  std::vector<const Mesh*> all{r.mesh().get()};
  for (const CoarserMesh& c : r.coarserMeshes()) all.push_back(c.mesh.get());
  return all;
}

// The objects of a car template that draw its body's parts at several levels.
const std::set<std::string> kBodyParts{"Body",       "Glass", "Matte",     "Headlights",
                                       "TailLights", "Trim",  "BrakeLamps"};

// Every renderer under `root`, with its object.
std::vector<std::pair<const SceneObject*, const MeshRenderer*>> RenderersUnder(
    const SceneObject& root) {
  std::vector<std::pair<const SceneObject*, const MeshRenderer*>> found;
  std::vector<const SceneObject*> todo{&root};
  while (!todo.empty()) {
    const SceneObject* o = todo.back();
    todo.pop_back();
    for (const auto& c : o->children()) todo.push_back(c.get());
    if (const auto* r = o->Get<MeshRenderer>()) found.emplace_back(o, r);
  }
  return found;
}

Vec3 Face(const Mesh& m, std::size_t t) {
  const Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
             c = m.positions[m.indices[t + 2]];
  return Vec3::Cross(b - a, c - a);
}

// What is wrong with a mesh whose triangles should all have area, face the way their normals do
// and form closed solids facing out (pieces may overlap, each closed on its own); "" when
// nothing is.
std::string SolidFault(const Mesh& m) {
  // Vertices that share a position are one corner of the solid (seams split normals and UVs).
  std::map<std::tuple<long, long, long>, int> weld;
  std::vector<int> corner(m.positions.size());
  for (std::size_t i = 0; i < m.positions.size(); ++i) {
    const Vec3 p = m.positions[i];
    auto key =
        std::tuple{std::lround(p.x * 2000), std::lround(p.y * 2000), std::lround(p.z * 2000)};
    corner[i] = weld.emplace(key, static_cast<int>(weld.size())).first->second;
  }
  // Each directed edge once, and its reverse once: closed, and turned the same way throughout.
  std::map<std::pair<int, int>, int> edges;
  std::vector<int> parent(weld.size());
  std::iota(parent.begin(), parent.end(), 0);
  auto find = [&](int v) {
    while (parent[static_cast<std::size_t>(v)] != v)
      v = parent[static_cast<std::size_t>(v)] =
          parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(v)])];
    return v;
  };
  for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    if (Face(m, t).Length() < 1e-7f) return "triangle " + std::to_string(t / 3) + " has no area";
    for (int k = 0; k < 3; ++k) {
      const int a = corner[m.indices[t + static_cast<std::size_t>(k)]],
                b = corner[m.indices[t + static_cast<std::size_t>((k + 1) % 3)]];
      if (a == b) return "triangle " + std::to_string(t / 3) + " has a collapsed edge";
      ++edges[{a, b}];
      parent[static_cast<std::size_t>(find(a))] = find(b);
    }
    // The corners' normals agree with the face.
    Vec3 n = m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
    if (Vec3::Dot(n, Face(m, t)) <= 0)
      return "triangle " + std::to_string(t / 3) + " faces against its normals";
  }
  for (const auto& [e, n] : edges) {
    auto back = edges.find({e.second, e.first});
    if (n != 1 || back == edges.end() || back->second != 1) return "the surface is open or folded";
  }
  // Each separate piece encloses a positive volume: its faces point away from its inside.
  std::map<int, double> volume;
  for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
               c = m.positions[m.indices[t + 2]];
    volume[find(corner[m.indices[t]])] += Vec3::Dot(a, Vec3::Cross(b, c)) / 6.0;
  }
  for (const auto& [piece, v] : volume)
    if (v <= 0) return "a piece is turned inside out";
  return "";
}

TEST_F(CarContentTest, EveryTemplateKeepsItsPartsAndItsWheelsInOrderUnderTheArches) {
  ASSERT_TRUE(cars_);
  for (const auto& c : cars_->cars) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(c.car);
    const SceneObject& root = c.car->root();
    const auto* mod = root.Get<VX_CarMod>();
    const auto* controller = root.Get<VehicleController>();
    ASSERT_TRUE(mod && controller);
    EXPECT_TRUE(mod->carBody && mod->carGlass && mod->carMatte && mod->brakeLightGroup &&
                mod->shadow);
    ASSERT_EQ(controller->wheelColliders.size(), 4u);
    const Transform* models[] = {
        controller->frontLeftWheelTransform, controller->frontRightWheelTransform,
        controller->rearLeftWheelTransform, controller->rearRightWheelTransform};
    for (int i = 0; i < 4; ++i) {
      ASSERT_TRUE(models[i] && controller->wheelColliders[static_cast<std::size_t>(i)]);
      EXPECT_EQ(controller->wheelColliders[static_cast<std::size_t>(i)]->wheelModel, models[i]);
    }
    // Front left, front right, rear left, rear right.
    const Vec3 fl = models[0]->position(), fr = models[1]->position(), rl = models[2]->position(),
               rr = models[3]->position();
    EXPECT_TRUE(fl.x < 0 && fr.x > 0 && rl.x < 0 && rr.x > 0);
    EXPECT_TRUE(fl.z > rl.z && fr.z > rr.z);

    // The painted shell, at every level, leaves every wheel room to turn: no vertex inside a
    // tyre's cylinder.
    const float radius = controller->wheelColliders[0]->radius;
    for (const Mesh* body : Levels(*mod->carBody)) {
      ASSERT_TRUE(body);
      for (const Transform* w : models) {
        const Vec3 at = w->position();
        int inside = 0;
        for (const Vec3& p : body->positions)
          inside +=
              std::abs(p.x - at.x) < 0.12f && std::hypot(p.y - at.y, p.z - at.z) < radius + 0.01f;
        EXPECT_EQ(inside, 0) << "the body (" << body->triangleCount()
                             << " triangles) reaches into the wheel at " << at.x << ", " << at.z;
      }
    }
  }
}

TEST_F(CarContentTest, CarWheelAndTyreMeshesAreSolidsFacingOut) {
  const fs::path res = fs::path(VX_CONTENT_DIR) / "Resources";
  int checked = 0;
  for (const char* dir :
       {"VX_Assets/Cars/Meshes", "VX_Assets/Wheels/Meshes", "VX_Assets/Tires/Meshes"})
    for (const auto& f : fs::directory_iterator(res / dir)) {
      const std::string name = f.path().stem().string();
      const std::string path = std::string(dir) + "/" + name;
      SCOPED_TRACE(path);
      auto mesh = engine_.resources().Load<Mesh>(path);
      ASSERT_TRUE(mesh);
      EXPECT_EQ(SolidFault(*mesh), "");
      ++checked;
    }
  // Body, glass, accessories, head, tail and brake lamps and trim of each car at three levels,
  // and the wheels.
  EXPECT_GE(checked, 12 * 7 * 3 + 30 / 2 + 4);
}

// Each wheel and body part's coarser meshes, in the order the renderer is given them, have fewer
// triangles and take over at a smaller share of the view than the one before, and the tyres'
// at the sizes the garage fits too.
TEST_F(CarContentTest, WheelAndBodyPartsGetCoarserAsTheyGetSmaller) {
  auto catalogue = engine_.resources().Load<WheelCatalog>("WheelCatalog");
  auto sizes = engine_.resources().Load<VX_RimSize>("VX_Assets/VX_RimSizes");
  ASSERT_TRUE(catalogue && sizes);
  std::vector<const SceneObject*> roots;
  for (const auto& w : catalogue->wheels) roots.push_back(&w.wheel->root());
  for (const auto& s : sizes->sizeList) roots.push_back(&s.tire->root());
  for (const auto& c : cars_->cars) roots.push_back(&c.car->root());
  int parts = 0;
  for (const SceneObject* root : roots) {
    const bool car = root->Get<VX_CarMod>() != nullptr;
    for (const auto& [o, r] : RenderersUnder(*root)) {
      if (car && !kBodyParts.count(o->name())) continue;  // the shared box and plane
      SCOPED_TRACE(root->name() + "/" + o->name());
      ASSERT_EQ(r->coarserMeshes().size(), 2u);
      std::size_t triangles = r->mesh()->triangleCount();
      float below = 1;
      for (const CoarserMesh& c : r->coarserMeshes()) {
        ASSERT_TRUE(c.mesh);
        EXPECT_LT(c.mesh->triangleCount(), triangles);
        EXPECT_LT(c.below, below);
        EXPECT_GT(c.below, 0);
        triangles = c.mesh->triangleCount();
        below = c.below;
      }
      ++parts;
    }
  }
  // Rim, disc and caliper of every wheel, the tyres, and the body's parts of every car.
  EXPECT_GE(parts, 30 * 3 + 4 + 12 * 7);
}

// The renderer's choice (MeshFor, by the bounding sphere's share of half the view's height) for
// each body part of each car at its spawn point: the garage's general view
// (VX_Assets/UI/GarageCameraRig and its General pose) keeps every part at its finest, and the
// city's chase view (its VehicleCamera at rest and main camera) draws the painted shell and the
// accessories coarser.
TEST_F(CarContentTest, TheGarageKeepsTheFinestBodyAndTheChaseViewACoarserOne) {
  struct View {
    const char* name;
    Vec3 eye;
    float fieldOfView;
    bool fine;
  };
  const View views[] = {
      {"garage", Vec3{0, 0.35f, 0} + Quat::Euler(0, 40, -12) * Vec3{-6.8f, 0.55f, 0}, 40, true},
      {"chase", {0, 2.2f, -6}, 62, false},
  };
  for (const auto& c : cars_->cars)
    for (const View& v : views)
      for (const auto& [o, r] : RenderersUnder(c.car->root())) {
        if (!kBodyParts.count(o->name())) continue;
        SCOPED_TRACE(c.Name + " " + o->name() + " in the " + v.name + " view");
        const Mesh& m = *r->mesh();
        Vec3 lo = m.positions.front(), hi = lo;
        for (const Vec3& p : m.positions) {
          lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
          hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        const float halfHeight =
            Vec3::Distance((lo + hi) * 0.5f, v.eye) * std::tan(v.fieldOfView * 3.14159265f / 360);
        const bool fine = r->MeshFor((hi - lo).Length() / 2 / halfHeight) == r->mesh();
        if (v.fine) {
          EXPECT_TRUE(fine);
        } else if (o->name() == "Body" || o->name() == "Matte") {
          EXPECT_FALSE(fine);
        }
      }
}

// The body unwrap: inside the unit square, and no texel of a decal panel shared by two triangles.
TEST_F(CarContentTest, BodiesUnwrapTheirDecalPanelsWithoutOverlap) {
  constexpr int kGrid = 512;
  const dl::Rect panels[] = {dl::kLeft, dl::kRight, dl::kTop};
  for (const auto& c : cars_->cars) {
    SCOPED_TRACE(c.Name);
    const auto* mod = c.car->root().Get<VX_CarMod>();
    for (const Mesh* body : Levels(*mod->carBody)) {
      ASSERT_TRUE(body);
      SCOPED_TRACE(body->triangleCount());
      for (const Vec2& t : body->uv1) {
        ASSERT_GE(t.x, 0);
        ASSERT_LE(t.x, 1);
        ASSERT_GE(t.y, 0);
        ASSERT_LE(t.y, 1);
      }
      std::vector<std::uint8_t> cover(kGrid * kGrid, 0);
      int overlaps = 0;
      for (std::size_t i = 0; i + 2 < body->indices.size(); i += 3) {
        const Vec2 a = body->uv1[body->indices[i]], b = body->uv1[body->indices[i + 1]],
                   d = body->uv1[body->indices[i + 2]];
        const float area = (b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y);
        if (std::abs(area) < 1e-9f) continue;  // parts no decal reaches share the neutral corner
        const int x0 = std::max(0, static_cast<int>(std::min({a.x, b.x, d.x}) * kGrid) - 1);
        const int x1 = std::min(kGrid - 1, static_cast<int>(std::max({a.x, b.x, d.x}) * kGrid) + 1);
        const int y0 = std::max(0, static_cast<int>(std::min({a.y, b.y, d.y}) * kGrid) - 1);
        const int y1 = std::min(kGrid - 1, static_cast<int>(std::max({a.y, b.y, d.y}) * kGrid) + 1);
        for (int y = y0; y <= y1; ++y)
          for (int x = x0; x <= x1; ++x) {
            const float px = (x + 0.5f) / kGrid, py = (y + 0.5f) / kGrid;
            const float w0 = ((b.x - px) * (d.y - py) - (d.x - px) * (b.y - py)) / area;
            const float w1 = ((d.x - px) * (a.y - py) - (a.x - px) * (d.y - py)) / area;
            const float w2 = 1 - w0 - w1;
            if (w0 <= 1e-5f || w1 <= 1e-5f || w2 <= 1e-5f) continue;
            overlaps += cover[static_cast<std::size_t>(y * kGrid + x)]++ > 0;
          }
      }
      EXPECT_EQ(overlaps, 0);
      // And the panels are there to be painted: each covers most of the length of its rectangle.
      for (const dl::Rect& r : panels) {
        int used = 0, all = 0;
        for (int y = static_cast<int>(r.v0 * kGrid); y < static_cast<int>(r.v1 * kGrid); ++y)
          for (int x = static_cast<int>(r.u0 * kGrid); x < static_cast<int>(r.u1 * kGrid); ++x) {
            ++all;
            used += cover[static_cast<std::size_t>(y * kGrid + x)] > 0;
          }
        EXPECT_GT(used, all / 5);
      }
    }
  }
}

TEST_F(CarContentTest, EveryDecalIsMidGreyOutsideItsDesign) {
  auto decals = engine_.resources().Load<VX_Decals>("VX_Assets/VX_Decals");
  ASSERT_TRUE(decals);
  EXPECT_GE(decals->decals.size(), 8u);
  std::set<const Texture*> artwork;
  for (const auto& d : decals->decals) {
    ASSERT_TRUE(d.mainTexture);
    const Texture& t = *d.mainTexture;
    artwork.insert(&t);
    SCOPED_TRACE(t.width());
    ASSERT_EQ(t.width(), t.height());
    int stray = 0, design = 0;
    for (int y = 0; y < t.height(); ++y)
      for (int x = 0; x < t.width(); ++x) {
        const float u = (x + 0.5f) / t.width(), v = 1 - (y + 0.5f) / t.height();
        bool panel = false;
        for (const dl::Rect& r : {dl::kLeft, dl::kRight, dl::kTop})
          panel |= u >= r.u0 && u <= r.u1 && v >= r.v0 && v <= r.v1;
        const Color c = t.Pixel(x, y);
        const bool grey = std::abs(c.r - 128 / 255.0f) < 0.003f &&
                          std::abs(c.g - 128 / 255.0f) < 0.003f &&
                          std::abs(c.b - 128 / 255.0f) < 0.003f;
        if (!panel && !grey) ++stray;
        if (panel && !grey) ++design;
      }
    EXPECT_EQ(stray, 0) << "texels off the body's panels that would tint the paint";
    EXPECT_GT(design, t.width()) << "a decal with nothing on it";
    for (const auto& p : d.decalPatterns) EXPECT_EQ(p.uvSet, 1) << "decals follow the unwrap";
  }
  EXPECT_EQ(artwork.size(), decals->decals.size());
}

}  // namespace
}  // namespace vx
