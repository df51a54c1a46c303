// The renderer's registry: what is active is in it and nothing else, and a view's query finds
// exactly the renderers whose bounds it sees, wherever objects were moved, however their meshes
// changed.
#include <algorithm>
#include <random>
#include <set>

#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/RenderRegistry.h"
#include "tests/graphics/ModelFixture.h"

namespace vx::test {
namespace {

class RegistryTest : public ModelTest {
 protected:
  RenderRegistry& registry() { return RenderRegistry::Of(engine()); }
  MeshRenderer& Box(Vec3 at, std::shared_ptr<Mesh> mesh, SceneObject* parent = nullptr) {
    auto& o = engine().CreateObject("Box", parent);
    o.transform().SetPosition(at);
    auto& r = o.Add<MeshRenderer>();
    r.SetMesh(std::move(mesh));
    return r;
  }
  // A camera's view from `eye` towards `target`, 60 degrees wide, `far` metres deep.
  static Frustum View(Vec3 eye, Vec3 target, float far) {
    Vec3 f = (target - eye).Normalized();
    Mat4 view =
        (Mat4::Translation(eye) * Mat4::Rotation(Quat::LookRotation(f, Vec3::Up()))).Inverse();
    return Frustum::Of(Mat4::Perspective(60, 16.0f / 9, 0.3f, far) * view);
  }
  std::set<const MeshRenderer*> Seen(const Frustum& f) {
    registry().Update();
    std::set<const MeshRenderer*> out;
    registry().Query(f, [&](const RenderRegistry::Entry& e) {
      EXPECT_TRUE(out.insert(e.renderer).second) << "a renderer came twice";
    });
    return out;
  }
  // What a test of every renderer against the view finds.
  std::set<const MeshRenderer*> Expected(const Frustum& f) {
    registry().Update();
    std::set<const MeshRenderer*> out;
    registry().ForEach([&](const RenderRegistry::Entry& e) {
      if (f.SeesSphere(e.center, e.radius)) out.insert(e.renderer);
    });
    return out;
  }
};

TEST_F(RegistryTest, ActiveComponentsAreInItAndNothingElse) {
  auto cube = std::make_shared<Mesh>(Mesh::Box());
  MeshRenderer& a = Box({0, 0, 10}, cube);
  MeshRenderer& b = Box({2, 0, 10}, cube);
  auto& lamp = engine().CreateObject("Lamp").Add<Light>();
  auto& eye = engine().CreateObject("Eye").Add<Camera>();
  EXPECT_EQ(registry().rendererCount(), 2u);
  EXPECT_THAT(registry().lights(), ::testing::ElementsAre(&lamp));
  EXPECT_THAT(registry().cameras(), ::testing::ElementsAre(&eye));

  const Frustum view = View({0, 0, 0}, {0, 0, 10}, 100);
  EXPECT_EQ(Seen(view), (std::set<const MeshRenderer*>{&a, &b}));
  a.object().Hide();
  b.SetEnabled(false);
  lamp.object().Hide();
  EXPECT_TRUE(Seen(view).empty());
  EXPECT_EQ(registry().rendererCount(), 0u);
  EXPECT_TRUE(registry().lights().empty());
  a.object().Show();
  b.SetEnabled(true);
  EXPECT_EQ(Seen(view).size(), 2u);
  engine().Destroy(&a.object());
  Frame();
  EXPECT_EQ(Seen(view), (std::set<const MeshRenderer*>{&b}));
  // Without a mesh a renderer is registered but never drawn.
  b.SetMesh(nullptr);
  EXPECT_TRUE(Seen(view).empty());
  b.SetMesh(cube);
  EXPECT_EQ(Seen(view).size(), 1u);
}

TEST_F(RegistryTest, QueriesFindWhatMovedAndWhatGrewWherever) {
  auto cube = std::make_shared<Mesh>(Mesh::Box());
  const Frustum view = View({0, 0, 0}, {0, 0, 10}, 100);
  // Out of view behind the camera, then its parent carries it in front.
  auto& rig = engine().CreateObject("Rig");
  MeshRenderer& carried = Box({0, 0, -50}, cube, &rig);
  EXPECT_TRUE(Seen(view).empty());
  rig.transform().SetPosition({0, 0, 70});
  EXPECT_EQ(Seen(view), (std::set<const MeshRenderer*>{&carried}));

  // A small mesh far to the side; swapped for a long wall it reaches into the view.
  MeshRenderer& side = Box({300, 0, 50}, cube);
  EXPECT_EQ(Seen(view).count(&side), 0u);
  side.SetMesh(std::make_shared<Mesh>(Mesh::Box({600, 1, 1})));
  EXPECT_EQ(Seen(view).count(&side), 1u);

  // A mesh shared by two renderers grows in place.
  auto shared = std::make_shared<Mesh>(Mesh::Box());
  MeshRenderer& left = Box({-60, 0, 40}, shared);
  MeshRenderer& right = Box({60, 0, 40}, shared);
  EXPECT_EQ(Seen(view).count(&left) + Seen(view).count(&right), 0u);
  for (Vec3& p : shared->positions) p = Vec3::Scale(p, {100, 1, 1});
  shared->MarkChanged();
  EXPECT_EQ(Seen(view).count(&left) + Seen(view).count(&right), 2u);

  // A mesh that changed and then went with its last renderer before the next frame is not
  // looked at (the sanitizer build would catch it).
  auto passing = std::make_shared<Mesh>(Mesh::Box());
  MeshRenderer& once = Box({0, 0, 40}, passing);
  EXPECT_EQ(Seen(view).count(&once), 1u);
  passing->MarkChanged();
  once.SetMesh(std::make_shared<Mesh>(Mesh::Box()));
  passing.reset();
  EXPECT_EQ(Seen(view).count(&once), 1u);
}

TEST_F(RegistryTest, GridQueriesMatchTestingEveryRenderer) {
  std::mt19937 random(16);
  std::uniform_real_distribution<float> spread(-400, 400), height(-5, 40), size(0.2f, 20);
  std::vector<std::shared_ptr<Mesh>> meshes;
  for (int i = 0; i < 8; ++i)
    meshes.push_back(std::make_shared<Mesh>(Mesh::Box({size(random), size(random), size(random)})));
  meshes.push_back(std::make_shared<Mesh>(Mesh::Box({150, 2, 150})));  // bigger than a cell
  std::vector<MeshRenderer*> all;
  for (int i = 0; i < 3000; ++i)
    all.push_back(&Box({spread(random), height(random), spread(random)},
                       meshes[static_cast<size_t>(i) % meshes.size()]));
  struct Eye {
    Vec3 eye, target;
    float far;
  } views[] = {{{0, 2, 0}, {0, 2, 10}, 300},
               {{-350, 50, -350}, {0, 0, 0}, 1000},
               {{100, 400, 0}, {100, 0, 1}, 500},
               {{0, 1.5f, 0}, {-1, 1.5f, -3}, 60},
               {{390, 5, 390}, {500, 5, 500}, 200}};
  EXPECT_GT(Expected(View(views[0].eye, views[0].target, views[0].far)).size(), 100u);
  for (int round = 0; round < 4; ++round) {
    for (const Eye& v : views) {
      const Frustum f = View(v.eye, v.target, v.far);
      EXPECT_EQ(Seen(f), Expected(f))
          << "round " << round << " from " << v.eye.x << ", " << v.eye.z;
    }
    // Move, hide, show and re-mesh a share of them between rounds.
    for (int k = 0; k < 400; ++k) {
      MeshRenderer* r = all[random() % all.size()];
      switch (random() % 4) {
        case 0:
          r->transform().SetPosition({spread(random), height(random), spread(random)});
          break;
        case 1:
          r->object().SetShown(!r->object().shownSelf());
          break;
        case 2:
          r->SetMesh(meshes[random() % meshes.size()]);
          break;
        default:
          r->transform().SetLocalScale({size(random), 1, size(random)});
          break;
      }
    }
  }
}

}  // namespace
}  // namespace vx::test
