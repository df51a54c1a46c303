// The generated city as the driving scene meets it: the three area scenes streamed in by name,
// the driving scene's landmarks and edge walls, the road graph over the roads, and the
// physics a car drives on. Loaded once for the whole suite.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>

#include "core/GameTypes.h"
#include "engine/content/ContentBuilder.h"
#include "engine/content/ObjectDesc.h"
#include "engine/content/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Texture.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "platform/vehicle/RoadGraph.h"
#include "tests/support/TestSupport.h"

namespace vx::test {
namespace {

const char* const kAreas[] = {"06-Palm Spring City", "04-Sea Pearl Town", "05-Airport"};

class CityContentTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new ScratchDir("vx-city-content");
    engine_ = new Engine(EngineOptions{VX_CONTENT_DIR, dir_->path(), nullptr});
    RegisterGameTypes(*engine_);
    engine_->scenes().LoadBuildList();
    // The driving scene's generated roots, built without its controller and interface.
    SceneDesc city = ParseSceneFile(std::string(VX_CONTENT_DIR) + "/Scenes/City.json", "City");
    std::vector<ObjectDesc> keep;
    for (auto& r : city.roots)
      if (r.name == "Landmarks" || r.name == "EdgeWalls" || r.name == "StreetLights" ||
          r.name == "AreaSets")
        keep.push_back(r);
    ContentBuilder builder(*engine_, city.file);
    Scene& scene = engine_->AddScene("City", 3);
    for (auto& o : builder.BuildAll(keep)) engine_->AttachRoot(scene, std::move(o));
    engine_->ActivateScene(scene, true);
    // The areas as the controller streams them in: asynchronously, added, in this order.
    for (const char* a : kAreas) loads_.push_back(engine_->scenes().LoadAsync(a));
    while (frames_ < 1000 &&
           !std::all_of(loads_.begin(), loads_.end(), [](auto& l) { return l->isDone(); })) {
      engine_->Step(1.0f / 60);
      ++frames_;
    }
    engine_->Step(1.0f / 60);  // the colliders of the last area join the world
    graph_ = RoadGraph::Instance(*engine_);
  }
  static void TearDownTestSuite() {
    graph_.reset();
    loads_.clear();
    delete engine_;
    delete dir_;
  }

  static Engine& engine() { return *engine_; }
  static PhysicsWorld& physics() { return *PhysicsWorld::Of(*engine_); }
  // The solid surface under a point, looked for from 30 m above it.
  static bool Ground(Vec3 p, RaycastHit& hit) {
    return physics().Raycast(p + Vec3{0, 30, 0}, {0, -1, 0}, 60, hit);
  }

  static ScratchDir* dir_;
  static Engine* engine_;
  static std::vector<std::shared_ptr<SceneLoad>> loads_;
  static std::shared_ptr<RoadGraph> graph_;
  static int frames_;
};
ScratchDir* CityContentTest::dir_ = nullptr;
Engine* CityContentTest::engine_ = nullptr;
std::vector<std::shared_ptr<SceneLoad>> CityContentTest::loads_;
std::shared_ptr<RoadGraph> CityContentTest::graph_;
int CityContentTest::frames_ = 0;

TEST_F(CityContentTest, AreasStreamInByNameWithoutErrors) {
  for (std::size_t i = 0; i < loads_.size(); ++i) {
    SCOPED_TRACE(kAreas[i]);
    EXPECT_TRUE(loads_[i]->isDone());
    Scene* s = engine().scenes().Find(kAreas[i]);
    ASSERT_NE(s, nullptr);
    // Registered in the build list too, after the four numbered scenes.
    EXPECT_GE(engine().scenes().IndexOf(kAreas[i]), 4);
  }
  EXPECT_LT(frames_, 1000);
  EXPECT_THAT(ErrorLines(engine().log()), ::testing::IsEmpty());
  // One fixed collider per chunk, no per-object clutter.
  EXPECT_GT(physics().staticCount(), 0u);
  for (const auto& s : engine().loadedScenes())
    for (const auto& root : s->roots())
      for (int c = 0; c < root->transform().childCount(); ++c) {
        const SceneObject& chunk = root->transform().child(c)->object();
        EXPECT_LE(chunk.GetAll<Collider>().size(), 1u) << chunk.name();
      }
}

TEST_F(CityContentTest, RoadGraphIsStronglyConnectedAndLiesOnTheRoads) {
  const RoadGraph& g = *graph_;
  ASSERT_GT(g.nodes.size(), 1u);
  // Every node reachable from node 0 along the lanes, and node 0 from every node.
  std::vector<std::vector<int>> back(g.nodes.size());
  for (const auto& e : g.edges) back[static_cast<std::size_t>(e.to)].push_back(e.from);
  auto reach = [&](bool forward) {
    std::vector<bool> seen(g.nodes.size());
    std::deque<int> open{0};
    seen[0] = true;
    std::size_t count = 1;
    while (!open.empty()) {
      int at = open.front();
      open.pop_front();
      std::vector<int> next;
      if (forward)
        for (int e : g.OutEdges(at)) next.push_back(g.edges[static_cast<std::size_t>(e)].to);
      else
        next = back[static_cast<std::size_t>(at)];
      for (int n : next)
        if (!seen[static_cast<std::size_t>(n)]) {
          seen[static_cast<std::size_t>(n)] = true;
          ++count;
          open.push_back(n);
        }
    }
    return count;
  };
  EXPECT_EQ(reach(true), g.nodes.size());
  EXPECT_EQ(reach(false), g.nodes.size());

  int off = 0;
  for (std::size_t i = 0; i < g.nodes.size(); ++i) {
    RaycastHit hit;
    const Vec3 n = g.nodes[i];
    const bool onRoad =
        Ground(n, hit) && std::fabs(hit.point.y - n.y) < 0.05f && hit.normal.y > 0.95f;
    if (!onRoad && ++off <= 10)
      ADD_FAILURE() << "node " << i << " at " << n.x << ", " << n.y << ", " << n.z
                    << " is not on a road";
  }
  EXPECT_EQ(off, 0);
  // The minimap covers every lane.
  EXPECT_EQ(g.minimapImage, "City/Minimap");
  EXPECT_NE(engine().resources().Load<Texture>(g.minimapImage), nullptr);
  for (const Vec3& n : g.nodes) {
    EXPECT_TRUE(n.x > g.minimapMin.x && n.x < g.minimapMax.x && n.z > g.minimapMin.y &&
                n.z < g.minimapMax.y);
  }
}

// Distance on the ground from `p` to the nearest lane that runs within `degrees` of `facing`.
float LaneDistance(const RoadGraph& g, Vec3 p, Vec3 facing, float degrees) {
  float best = 1e9f;
  const float cosLimit = std::cos(degrees * 3.14159265f / 180);
  for (const auto& e : g.edges) {
    const Vec3 a = g.nodes[static_cast<std::size_t>(e.from)],
               b = g.nodes[static_cast<std::size_t>(e.to)];
    const Vec2 d{b.x - a.x, b.z - a.z};
    const float len = d.Length();
    if (len < 1e-3f || (d.x * facing.x + d.y * facing.z) / len < cosLimit) continue;
    const float t = std::clamp(((p.x - a.x) * d.x + (p.z - a.z) * d.y) / (len * len), 0.0f, 1.0f);
    best = std::min(best, Vec2::Distance({p.x, p.z}, {a.x + d.x * t, a.z + d.y * t}));
  }
  return best;
}

TEST_F(CityContentTest, LandmarksStandOnTheGroundAndTheSpawnOnALane) {
  SceneObject* marks = engine().Find("Landmarks");
  ASSERT_NE(marks, nullptr);
  std::vector<std::string> names;
  for (int i = 0; i < marks->transform().childCount(); ++i) {
    const SceneObject& m = marks->transform().child(i)->object();
    names.push_back(m.name());
    const Vec3 p = m.transform().position();
    RaycastHit hit;
    ASSERT_TRUE(Ground(p, hit)) << m.name();
    EXPECT_LE(hit.point.y, p.y) << m.name();
    EXPECT_GT(hit.point.y, p.y - 0.2f) << m.name();
    EXPECT_GT(hit.normal.y, 0.95f) << m.name();
  }
  EXPECT_THAT(names, ::testing::IsSupersetOf({"Spawn", "Apron", "Boulevard"}));
  // The spawn point is the object the controller binds as "SpawnPoint", on a lane facing
  // along it.
  SceneObject* spawn = engine().Find("Landmarks/Spawn");
  ASSERT_NE(spawn, nullptr);
  const Vec3 forward = spawn->transform().rotation() * Vec3::Forward();
  EXPECT_LT(LaneDistance(*graph_, spawn->transform().position(), forward, 5), 0.5f);
}

TEST_F(CityContentTest, ApronIsFlatOpenTarmacTwoHundredMetresAcross) {
  SceneObject* apron = engine().Find("Landmarks/Apron");
  ASSERT_NE(apron, nullptr);
  const Vec3 c = apron->transform().position();
  int bad = 0;
  for (float x = -100; x <= 100; x += 10)
    for (float z = -100; z <= 100; z += 10) {
      if (x * x + z * z > 100 * 100) continue;
      RaycastHit hit;
      const bool flat = Ground(c + Vec3{x, 0, z}, hit) &&
                        std::fabs(hit.point.y - (c.y - 0.05f)) < 0.06f && hit.normal.y > 0.99f;
      if (!flat && ++bad <= 5)
        ADD_FAILURE() << "not flat tarmac at " << x << ", " << z << " from the centre";
    }
  for (int d = 0; d < 32; ++d) {
    const float a = static_cast<float>(d) * 3.14159265f / 16;
    RaycastHit hit;
    EXPECT_FALSE(physics().Raycast(c + Vec3{0, 0.8f, 0}, {std::sin(a), 0, std::cos(a)}, 100, hit))
        << "something stands " << hit.distance << " m away at " << d * 11.25f << " degrees";
  }
  EXPECT_EQ(bad, 0);
}

TEST_F(CityContentTest, BoulevardRunsStraightForEightHundredMetres) {
  SceneObject* start = engine().Find("Landmarks/Boulevard");
  ASSERT_NE(start, nullptr);
  const Vec3 p = start->transform().position();
  const Vec3 forward = start->transform().rotation() * Vec3::Forward();
  const RoadGraph& g = *graph_;
  EXPECT_LT(LaneDistance(g, p, forward, 2), 0.5f);
  // Along the lanes from there, straight on at every junction, without leaving the line.
  int at = g.NearestNode(p, forward);
  ASSERT_GE(at, 0);
  float run = 0;
  for (int steps = 0; steps < 500; ++steps) {
    int next = -1;
    for (int e : g.OutEdges(at)) {
      const Vec3 d = g.nodes[static_cast<std::size_t>(g.edges[static_cast<std::size_t>(e)].to)] -
                     g.nodes[static_cast<std::size_t>(at)];
      if (Vec3::Dot(d.Normalized(), forward) > 0.9995f)
        next = g.edges[static_cast<std::size_t>(e)].to;
    }
    if (next < 0) break;
    run += Vec3::Distance(g.nodes[static_cast<std::size_t>(at)],
                          g.nodes[static_cast<std::size_t>(next)]);
    at = next;
  }
  EXPECT_GE(run, 800);
  // Nothing stands in the lane over those 800 m.
  RaycastHit hit;
  EXPECT_FALSE(physics().Raycast(p + Vec3{0, 0.8f, 0}, forward, 800, hit))
      << "an obstacle " << hit.distance << " m along";
}

TEST_F(CityContentTest, StreetLightsStandInHundredsAlongTheRoads) {
  SceneObject* lights = engine().Find("StreetLights");
  ASSERT_NE(lights, nullptr);
  int total = 0;
  for (int g = 0; g < lights->transform().childCount(); ++g) {
    const Transform& group = *lights->transform().child(g);
    EXPECT_GT(group.childCount(), 10) << group.object().name();
    total += group.childCount();
    // Each stand hangs in the open, high over the ground, not buried in a post or a wall; a
    // twin lamp's between its two heads, at the top of its post.
    const bool twins = group.object().name().ends_with("twin lamps");
    for (int i = 0; i < group.childCount(); ++i) {
      const Vec3 s = group.child(i)->position();
      RaycastHit hit;
      const Vec3 from = twins ? s + Vec3{0, 1, 0} : s;
      ASSERT_TRUE(physics().Raycast(from, {0, -1, 0}, 100, hit))
          << group.object().name() << " " << i;
      if (twins)
        EXPECT_LT(hit.distance, 1.5f) << group.object().name() << " " << i;
      else
        EXPECT_GT(hit.distance, 1) << group.object().name() << " " << i;
      EXPECT_GT(s.y, 5) << group.object().name() << " " << i;
    }
  }
  // One per area, the boulevard's twin lamp posts and the floodlights.
  EXPECT_EQ(lights->transform().childCount(), 5);
  EXPECT_GE(total, 300);

  // Each lamp's post and head are detail a far view leaves out: in a chunk's detail renderer,
  // left out below a share of the view the post is thin at (its chunk 150 m and more away).
  std::vector<Bounds> detail;
  for (const auto& s : engine().loadedScenes())
    for (const auto& root : s->roots())
      for (int c = 0; c < root->transform().childCount(); ++c)
        for (int p = 0; p < root->transform().child(c)->childCount(); ++p) {
          const Transform& part = *root->transform().child(c)->child(p);
          const auto* r = part.object().Get<MeshRenderer>();
          if (!r || !part.object().name().ends_with("Detail")) continue;
          // Where a 60 degree view leaves it out: its middle that far beyond its radius.
          const Bounds b = r->mesh()->bounds();
          const float radius = b.size().Length() * 0.5f;
          ASSERT_GT(r->hideBelow, 0) << part.object().name();
          EXPECT_NEAR(radius / (r->hideBelow * std::tan(0.5236f)) - radius, 150, 5)
              << part.object().name();
          detail.push_back({b.min + part.position(), b.max + part.position()});
        }
  for (int g = 0; g < lights->transform().childCount(); ++g) {
    const Transform& group = *lights->transform().child(g);
    if (group.object().name() == "Floodlights") continue;  // masts, seen from afar
    for (int i = 0; i < group.childCount(); ++i) {
      const Vec3 s = group.child(i)->position();
      if (s.y > 12) continue;  // the lighthouse's lantern
      EXPECT_TRUE(std::any_of(detail.begin(), detail.end(),
                              [&](const Bounds& b) {
                                return s.x > b.min.x && s.x < b.max.x && s.z > b.min.z &&
                                       s.z < b.max.z && s.y > b.min.y && s.y < b.max.y + 1;
                              }))
          << group.object().name() << " " << i << ": no detail renderer holds its lamp";
    }
  }
}

TEST_F(CityContentTest, AreaSetsHideAndShowTheirAreas) {
  SceneObject* sets = engine().Find("AreaSets");
  ASSERT_NE(sets, nullptr);
  ASSERT_EQ(sets->transform().childCount(), 3);
  SceneObject& town = sets->transform().child(1)->object();
  const Vec3 quay = engine().Find("Landmarks/Harbour")->transform().position();
  RaycastHit hit;
  town.Hide();
  engine().Step(1.0f / 60);
  for (const auto& r : engine().scenes().Find("04-Sea Pearl Town")->roots())
    EXPECT_FALSE(r->shownSelf());
  EXPECT_TRUE(engine().scenes().Find("05-Airport")->roots().front()->shownSelf());
  EXPECT_FALSE(Ground(quay, hit) && hit.point.y > quay.y - 0.2f);  // its colliders left too
  town.Show();
  engine().Step(1.0f / 60);
  EXPECT_TRUE(Ground(quay, hit));
  EXPECT_NEAR(hit.point.y, quay.y, 0.2f);
}

TEST_F(CityContentTest, EdgeWallsCloseTheWorld) {
  // From lanes all over the city, level rays in every direction meet something solid before
  // they leave the world's rectangle.
  const RoadGraph& g = *graph_;
  const float far = Vec2::Distance(g.minimapMin, g.minimapMax);
  int escaped = 0;
  for (std::size_t i = 0; i < g.nodes.size(); i += 7)
    for (int d = 0; d < 16; ++d) {
      const float a = static_cast<float>(d) * 3.14159265f / 8;
      RaycastHit hit;
      const Vec3 from = g.nodes[i] + Vec3{0, 1.5f, 0};
      if (!physics().Raycast(from, {std::sin(a), 0, std::cos(a)}, far, hit) && ++escaped <= 5)
        ADD_FAILURE() << "a ray leaves the world from node " << i << " at " << d * 22.5f
                      << " degrees";
    }
  EXPECT_EQ(escaped, 0);
}

}  // namespace
}  // namespace vx::test
