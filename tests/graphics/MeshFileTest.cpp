/*
 * Encodes meshes to the binary format, loads them back as content and compares the two. One test
 * covers whole files, including the parts the loader fills in when the file lacks them; the other
 * damages a good file at chosen bytes and expects no mesh and a matching error.
 */
#include "engine/graphics/MeshFile.h"

#include "tests/graphics/ModelFixture.h"

namespace vx::test {
namespace {

using Bytes = std::vector<unsigned char>;

// The second set is made to differ from the first because a mesh stored without one gets a copy of
// uv0, which would hide a lost uv1.
Mesh TwoUvSets() {
  Mesh m = Mesh::Box({2, 1, 3});
  for (Vec2& t : m.uv1) t = t * 0.5f;
  return m;
}

TEST_F(ModelTest, BinaryMeshesLoadAsTheyWereWritten) {
  const Mesh box = TwoUvSets();
  WriteBytes("Resources/Meshes/Box.mesh", MeshFile::Encode(box));
  // Positions and indices only, with more vertices than 16-bit indices reach.
  Mesh big = Mesh::Plane(10, 10, 256);
  ASSERT_GT(big.vertexCount(), 0x10000u);
  WriteBytes("Resources/Meshes/Big.mesh", MeshFile::Encode(big, 0));

  auto a = engine().resources().Load<Mesh>("Meshes/Box");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->positions, box.positions);
  EXPECT_EQ(a->uv0, box.uv0);
  EXPECT_EQ(a->uv1, box.uv1);
  EXPECT_EQ(a->indices, box.indices);
  // Unlike positions and indices, normals are compared with a tolerance and need not come back bit
  // for bit.
  for (std::size_t i = 0; i < box.normals.size(); ++i)
    EXPECT_NEAR(Vec3::Distance(a->normals[i], box.normals[i]), 0, 1e-2) << i;

  auto b = engine().resources().Load<Mesh>("Meshes/Big");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->indices, big.indices);
  EXPECT_TRUE(b->Valid());
  EXPECT_NEAR(b->normals[0].y, 1, 1e-5);  // computed from the triangles
  EXPECT_EQ(b->uv1, b->uv0);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(ModelTest, DamagedBinaryMeshesAreRefusedWithAReason) {
  const Bytes good = MeshFile::Encode(Mesh::Box());
  auto with = [&](std::size_t at, unsigned char v) {
    Bytes b = good;
    b[at] = v;
    return b;
  };
  Bytes nan = good;
  // The counts and flags follow the first 8 bytes and take 12, so positions begin at byte 20. Four
  // 0xff bytes read as a float are a NaN.
  for (int k = 0; k < 4; ++k) nan[8 + 12 + k] = 0xff;  // the first x
  const std::pair<Bytes, const char*> cases[] = {
      {Bytes(good.begin(), good.begin() + 10), "not a mesh file"},
      {with(6, 2), "not a mesh file"},                           // another version
      {Bytes(good.begin(), good.end() - 1), "its counts make"},  // cut short
      {with(8 + 4, 5), "out of range"},                          // 5 indices
      {with(8 + 8, 0x40), "unknown flags"},
      {with(good.size() - 2, 200), "names no vertex"},
      {nan, "not finite"},
  };
  int i = 0;
  for (const auto& [bytes, reason] : cases) {
    SCOPED_TRACE(reason);
    std::string path = "Meshes/Bad" + std::to_string(i++);
    WriteBytes("Resources/" + path + ".mesh", bytes);
    engine().log().Clear();
    EXPECT_EQ(engine().resources().Load<Mesh>(path), nullptr);
    ASSERT_FALSE(Errors().empty());
    EXPECT_THAT(Errors().front(), ::testing::HasSubstr(reason));
  }
}

}  // namespace
}  // namespace vx::test
