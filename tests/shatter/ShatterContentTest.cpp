// The checked-in breakables are what tools/shattergen writes, and each broken version is the
// whole object cut up: as many bodies as pieces, weighing what the whole weighs, every piece
// inside the whole's bounds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/GameTypes.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/physics/RigidBody.h"
#include "platform/shatter/ShatterBody.h"
#include "tests/support/TestSupport.h"

namespace vx::test {
namespace {

namespace fs = std::filesystem;

// Checks the shipped breakables in two ways: byte for byte against a fresh run of the generator,
// and by their geometry and mass once loaded. The first test writes into a scratch folder and
// compares the two trees file by file, so a change to the generator or to the content alone makes
// it fail. The second loads each whole object, follows its ShatterBody to the broken version and
// adds up the pieces. This reader returns an empty string for a file it cannot open, so a missing
// shipped file shows up as a difference.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ShatterContentTest, CheckedInBreakablesMatchAFreshGeneration) {
  ScratchDir out("vx-shattergen");
  const std::string cmd = std::string(VX_BINARY_DIR) + "/tools/shattergen/vx_shattergen " +
                          out.path().string() + " > /dev/null";
  // A generator that fails ends the test here, before an incomplete folder is compared.
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const fs::path fresh = out.path() / "Resources/VX_Assets/Breakables";
  const fs::path shipped = fs::path(VX_CONTENT_DIR) / "Resources/VX_Assets/Breakables";
  int files = 0;
  for (auto& e : fs::recursive_directory_iterator(fresh)) {
    if (!e.is_regular_file()) continue;
    const fs::path rel = fs::relative(e.path(), fresh);
    EXPECT_EQ(Slurp(e.path()), Slurp(shipped / rel)) << rel << " differs: run vx_shattergen";
    ++files;
  }
  // The loop above walks only the fresh files, so a leftover shipped file would go unnoticed
  // without this second count.
  int shippedFiles = 0;
  for (auto& e : fs::recursive_directory_iterator(shipped)) shippedFiles += e.is_regular_file();
  EXPECT_EQ(files, shippedFiles) << "files under Breakables that the generator does not write";
}

TEST(ShatterContentTest, EveryBrokenVersionIsItsWholeCutIntoBodies) {
  ScratchDir data("vx-shatter-content");
  Engine engine(EngineOptions{VX_CONTENT_DIR, data.path(), nullptr});
  RegisterGameTypes(engine);
  for (const char* name : {"Crate", "CrateSmall", "Barrel"}) {
    SCOPED_TRACE(name);
    auto whole = engine.resources().Load<Template>(std::string("VX_Assets/Breakables/") + name);
    ASSERT_TRUE(whole);
    auto* shatter = whole->root().Get<ShatterBody>();
    // Both are checked at once because the loop below goes through brokenVersion.
    ASSERT_TRUE(shatter && shatter->brokenVersion);
    const Bounds b = whole->root().Get<MeshRenderer>()->mesh()->bounds();
    float mass = 0;
    for (auto& piece : shatter->brokenVersion->root().children()) {
      auto* body = piece->Get<RigidBody>();
      ASSERT_TRUE(body) << piece->name();
      mass += body->mass;
      const Bounds pb = piece->Get<MeshRenderer>()->mesh()->bounds();
      const Vec3 at = piece->transform().localPosition();
      for (int axis = 0; axis < 3; ++axis) {
        // Piece bounds are relative to the piece, so its position is added to bring them into the
        // whole's space. A piece reaching from -0.1 to 0.1 at 0.3 covers 0.2 to 0.4, which must
        // lie within the whole's range give or take 0.001.
        EXPECT_GE((&pb.min.x)[axis] + (&at.x)[axis], (&b.min.x)[axis] - 1e-3f);
        EXPECT_LE((&pb.max.x)[axis] + (&at.x)[axis], (&b.max.x)[axis] + 1e-3f);
      }
    }
    EXPECT_GE(shatter->brokenVersion->root().childCount(), 6);
    // The pieces share out the whole's mass, so breaking an object neither adds nor loses weight
    // beyond rounding.
    EXPECT_NEAR(mass, whole->root().Get<RigidBody>()->mass, 0.01f);
  }
  // The props are only checked to load; they are not taken through the piece checks above.
  for (const char* prop : {"CrateProp", "BarrelProp"})
    EXPECT_TRUE(engine.resources().Load<Template>(std::string("VX_Assets/Breakables/") + prop));
  EXPECT_TRUE(ErrorLines(engine.log()).empty());
}

}  // namespace
}  // namespace vx::test
