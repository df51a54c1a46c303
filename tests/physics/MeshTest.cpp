#include "PhysicsFixture.h"

namespace vx::test {
namespace {

// A flat floor of 2 x 2 m cells, two triangles each: many inner edges.
MeshCollider& Floor(Engine& e, int cells) {
  auto& o = e.CreateObject("Floor");
  auto& m = o.Add<MeshCollider>();
  for (int z = 0; z <= cells; ++z)
    for (int x = 0; x <= cells; ++x)
      m.vertices.push_back({(x - cells / 2) * 2.0f, 0, (z - cells / 2) * 2.0f});
  for (int z = 0; z < cells; ++z)
    for (int x = 0; x < cells; ++x) {
      int i = z * (cells + 1) + x;
      m.triangles.insert(m.triangles.end(),
                         {i, i + cells + 1, i + 1, i + 1, i + cells + 1, i + cells + 2});
    }
  return m;
}

TEST_F(PhysicsTest, BodySlidingOverAFlatTriangleMeshDoesNotCatchOnItsSeams) {
  Floor(engine(), 20);
  RigidBody& puck = Box("Puck", {-15, 0.25f, 0.3f}, {1, 0.5f, 1});
  auto& probe = Probe(puck.object());
  (void)probe;
  puck.object().Get<BoxCollider>()->friction = 0;
  Run(0.5f);
  puck.SetVelocity({12, 0, 0});
  float highest = 0, slowest = 12;
  for (int i = 0; i < 100; ++i) {
    Run(0.02f);
    highest = std::max(highest, puck.position().y);
    slowest = std::min(slowest, puck.velocity().x);
  }
  EXPECT_GT(puck.position().x, 5);
  EXPECT_LT(highest, 0.27f);  // no hop at any of the edges it crossed
  EXPECT_GT(slowest, 11);     // nor a knock that slows it
}

TEST_F(PhysicsTest, DamagedMeshKeepsItsGoodTrianglesAndAnEmptyOneIsReported) {
  MeshCollider& m = Floor(engine(), 2);
  m.triangles.insert(m.triangles.end(), {0, 1, 99});  // names a vertex that is not there
  RaycastHit hit;
  EXPECT_TRUE(world().Raycast({0.5f, 5, 0.5f}, {0, -1, 0}, 10, hit));

  auto& empty = engine().CreateObject("Empty");
  empty.Add<MeshCollider>();
  Run(0.02f);
  EXPECT_TRUE(engine().log().Contains("collider on \"Empty\" has no usable shape"));
  EXPECT_EQ(world().staticCount(), 1u);
}

}  // namespace
}  // namespace vx::test
