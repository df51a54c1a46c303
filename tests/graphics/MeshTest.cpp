/*
 * Checks meshes from three sources: the built-in shapes, vertex data in JSON, and shapes named in
 * JSON. Shapes are tested by geometry and not against stored vertices: each normal must point away
 * from a nearby inner point, and each triangle must wind the same way as its normals. Damaged data
 * must give no mesh and an error that names the reason.
 */
#include "engine/graphics/Mesh.h"

#include "tests/graphics/ModelFixture.h"

namespace vx::test {
namespace {

// One shape with a function that gives an inner point for any surface point. The helpers below
// have the shape's dimensions built in, so a changed size in the table may need a changed helper.
struct ShapeCase {
  const char* name;
  Mesh mesh;
  // The point the outside of the surface faces away from, nearest to `p`.
  Vec3 (*inside)(Vec3 p);
};

Vec3 Origin(Vec3) { return {}; }
Vec3 BelowPlane(Vec3 p) { return {p.x, -1, p.z}; }
// A capsule of height 2 and radius 0.5 has its cap centres at y = 0.5 and -0.5. A point at height
// 0.9 is therefore measured from 0.5, and one on the side from its own height.
Vec3 CapsuleAxis(Vec3 p) { return {0, std::clamp(p.y, -0.5f, 0.5f), 0}; }
// Gives the nearest point on the centre circle of the tube, whose radius is 1: (1.25, 0, 0) is
// measured from (1, 0, 0).
Vec3 TorusTube(Vec3 p) {
  Vec3 flat{p.x, 0, p.z};
  return flat.Normalized() * 1.0f;
}

TEST(Mesh, ProceduralShapesAreValidAndFaceOutwards) {
  const ShapeCase cases[] = {
      {"box", Mesh::Box({2, 1, 3}), Origin},
      {"plane", Mesh::Plane(4, 4, 3), BelowPlane},
      {"sphere", Mesh::Sphere(0.5f, 12, 8), Origin},
      {"cylinder", Mesh::Cylinder(0.5f, 2, 12), Origin},
      {"capsule", Mesh::Capsule(0.5f, 2, 12), CapsuleAxis},
      {"torus", Mesh::Torus(1, 0.25f, 16, 8), TorusTube},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    ASSERT_TRUE(c.mesh.Valid(&why)) << why;
    ASSERT_GT(c.mesh.triangleCount(), 0u);
    for (std::size_t i = 0; i < c.mesh.vertexCount(); ++i) {
      const Vec3 p = c.mesh.positions[i], n = c.mesh.normals[i];
      EXPECT_NEAR(n.Length(), 1, 1e-4);
      EXPECT_GT(Vec3::Dot(n, p - c.inside(p)), -1e-4) << "vertex " << i;
    }
    // Front faces wind so that (b - a) x (c - a) agrees with the vertex normals.
    const auto& ix = c.mesh.indices;
    for (std::size_t t = 0; t < ix.size(); t += 3) {
      Vec3 a = c.mesh.positions[ix[t]], b = c.mesh.positions[ix[t + 1]],
           d = c.mesh.positions[ix[t + 2]];
      Vec3 face = Vec3::Cross(b - a, d - a);
      if (face.Length() < 1e-6f) continue;  // the poles' collapsed triangles
      Vec3 n = c.mesh.normals[ix[t]] + c.mesh.normals[ix[t + 1]] + c.mesh.normals[ix[t + 2]];
      EXPECT_GT(Vec3::Dot(face, n), 0) << "triangle " << t / 3;
    }
  }
  EXPECT_EQ(Mesh::Box({2, 1, 3}).bounds().size(), Vec3(2, 1, 3));
  EXPECT_NEAR(Mesh::Capsule(0.5f, 3, 12).bounds().size().y, 3, 1e-4);
}

TEST_F(ModelTest, MeshesComeFromContentDataOrShapes) {
  Write("Resources/Meshes/Quad.json", R"({"type": "Mesh",
    "positions": [0,0,0, 0,1,0, 1,1,0, 1,0,0],
    "uv0": [0,0, 0,1, 1,1, 1,0], "uv1": [0,0, 0,0.5, 0.5,0.5, 0.5,0],
    "indices": [0,1,2, 0,2,3]})");
  Write("Resources/Meshes/Ring.json", R"({"type": "Mesh", "shape": "torus", "radius": 2})");
  auto quad = engine().resources().Load<Mesh>("Meshes/Quad");
  ASSERT_NE(quad, nullptr);
  EXPECT_EQ(quad->triangleCount(), 2u);
  // The file's second UV set is kept as written and not replaced by the first.
  EXPECT_EQ(quad->uv1[2], Vec2(0.5f, 0.5f));
  // The file has no normals, so they come from the winding: (0,1,0) x (1,1,0) = (0, 0, -1).
  EXPECT_NEAR(quad->normals[0].z, -1, 1e-5);  // computed: the quad faces -Z
  auto ring = engine().resources().Load<Mesh>("Meshes/Ring");
  ASSERT_NE(ring, nullptr);
  // The width is twice the ring radius plus the tube radius, 2 x (2 + 0.25) = 4.5, so the tube
  // radius left out of the file is 0.25.
  EXPECT_NEAR(ring->bounds().size().x, 4.5f, 1e-3);
  EXPECT_TRUE(Errors().empty());
}

// Each body breaks one rule: index 3 with only vertices 0 to 2, five numbers where positions come
// in threes, one UV for three positions, and four positions without indices, which do not divide
// into triangles.
TEST_F(ModelTest, DamagedMeshDataIsRefusedWithAReason) {
  const std::pair<const char*, const char*> cases[] = {
      {R"("positions": [0,0,0, 1,0,0, 0,1,0], "indices": [0,1,3])", "names no vertex"},
      {R"("positions": [0,0,0, 1,0])", "groups of 3"},
      {R"("positions": [0,0,0, 1,0,0, 0,1,0], "uv0": [0,0])", "one entry per position"},
      {R"("positions": [0,0,0, 1,0,0, 0,1,0, 1,1,0])", "three per triangle"},
      {R"("shape": "cone")", "unknown shape"},
      {R"("positions": "lots")", "groups of 3"},
  };
  int i = 0;
  for (auto [body, reason] : cases) {
    SCOPED_TRACE(body);
    std::string path = "Meshes/Bad" + std::to_string(i++);
    Write("Resources/" + path + ".json", std::string(R"({"type": "Mesh", )") + body + "}");
    engine().log().Clear();
    EXPECT_EQ(engine().resources().Load<Mesh>(path), nullptr);
    ASSERT_FALSE(Errors().empty());
    EXPECT_THAT(Errors().front(), ::testing::HasSubstr(reason));
  }
}

}  // namespace
}  // namespace vx::test
