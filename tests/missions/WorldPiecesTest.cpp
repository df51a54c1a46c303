// The small components mission objects carry, each on its own: spinning and swinging
// obstacles, and the world crate that swaps itself for its broken version when the car hits it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/GameTypes.h"
#include "driving/DestructableCrate.h"
#include "driving/VX_ParkourMovingObjects.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "tests/support/TestSupport.h"

namespace vx::test {
namespace {

// A step is 0.02 s, so the 600 single steps of the swing test cover 12 s.
constexpr float kDt = 1.0f / 50;

class WorldPiecesTest : public ::testing::Test {
 protected:
  WorldPiecesTest() { RegisterGameTypes(engine_); }

  // Without gravity and with all three position axes frozen, the body can only turn. It stays at y
  // = 5, which the spin test checks.
  VX_ParkourMovingObjects& Obstacle() {
    auto& o = engine_.CreateObject("Hammer");
    o.transform().SetPosition({0, 5, 0});
    o.Add<BoxCollider>().size = {1, 4, 1};
    auto& rb = o.Add<RigidBody>();
    rb.mass = 500;
    rb.useGravity = false;
    rb.freezePosition = {true, true, true};
    return o.Add<VX_ParkourMovingObjects>();
  }
  // The swing test needs a signed angle, negative on one side of zero, for its limits at 29 and
  // -29.
  float Angle(const VX_ParkourMovingObjects& m) {
    return VX_ParkourMovingObjects::Wrap(m.transform().localEulerAngles().x);
  }

  ScratchDir data_{"vx-world-pieces"};
  Engine engine_{EngineOptions{VX_CONTENT_DIR, data_.path(), nullptr}};
};

TEST_F(WorldPiecesTest, SwingTurnsBackOneDegreeShortOfItsAmplitudeAndIsFastestThroughZero) {
  auto& m = Obstacle();
  m.swing = true;
  m.maxSwing = 30;
  m.swingSpeed = {-1.5f, 0, 0};
  engine_.Step(kDt);  // it starts
  EXPECT_EQ(m.swingDir, 1);
  engine_.Step(kDt);
  EXPECT_EQ(m.swingDir, -1) << "its first physics step turns at once";
  // The top speed is kept for two bands, within 5 degrees of zero and beyond 25; angles in between
  // count only towards lo and hi.
  float lo = 0, hi = 0, fastAtZero = 0, fastAtEnds = 0;
  for (int i = 0; i < 600; ++i) {
    engine_.Step(kDt);
    const float a = Angle(m);
    lo = std::min(lo, a);
    hi = std::max(hi, a);
    if (std::fabs(a) < 5) fastAtZero = std::max(fastAtZero, m.angularVelocity);
    if (std::fabs(a) > 25) fastAtEnds = std::max(fastAtEnds, m.angularVelocity);
  }
  // A step at 50 Hz moves it about a degree near the ends, so it may pass the turn by that much.
  EXPECT_NEAR(hi, 29, 1.2f);
  EXPECT_NEAR(lo, -29, 1.2f);
  // The speed through zero must come close to the 1.5 set above, while near the turns it must stay
  // below 0.4.
  EXPECT_GT(fastAtZero, 1.3f);
  EXPECT_LT(fastAtEnds, 0.4f);
}

TEST_F(WorldPiecesTest, SpinTurnsAtItsAngularVelocity) {
  auto& m = Obstacle();
  m.rotate = true;
  m.rotateSpeed = {0, 1, 0};
  engine_.Run(1, kDt);
  // One radian per second for one second is 57.3 degrees. A step turns about 1.15 degrees, so the
  // tolerance of 2 allows for one step more or less.
  EXPECT_NEAR(m.transform().eulerAngles().y, 57.3f, 2);
  EXPECT_NEAR(m.angularVelocity, 1, 1e-3f);
  EXPECT_NEAR(m.transform().position().y, 5, 1e-3f);
}

TEST_F(WorldPiecesTest, WorldCrateSwapsForItsDebrisOnlyWhenThePlayerHitsIt) {
  auto& ground = engine_.CreateObject("Ground");
  // The box is 1 high, so its top lies at y = 0.
  ground.transform().SetPosition({0, -0.5f, 0});
  ground.Add<BoxCollider>().size = {100, 1, 100};
  auto crateTemplate = engine_.resources().Load<Template>("VX_Assets/Breakables/CrateProp");
  ASSERT_TRUE(crateTemplate);
  // The same hit runs twice, and only the tag differs. The untagged pass goes first and must leave
  // the crate whole.
  for (const char* tag : {"Untagged", "Player"}) {
    SCOPED_TRACE(tag);
    SceneObject* crate = engine_.Copy(*crateTemplate, Vec3{0, 0.6f, 0}, Quat{});
    engine_.Run(0.5f, kDt);
    // Fetched before the hit, since the player's hit removes the crate that holds this pointer.
    SceneObject* debris = crate->Get<DestructableCrate>()->obj;
    ASSERT_TRUE(debris);
    EXPECT_FALSE(debris->IsShown());
    auto& striker = engine_.CreateObject("Striker");
    striker.SetTag(tag);
    // The box is 2 long, so its front starts at x = -0.7; at 6 units per second it needs about
    // 0.12 s to reach the crate's centre, well within the half second run.
    striker.transform().SetPosition({-1.7f, 0.7f, 0});
    striker.Add<BoxCollider>().size = {2, 1, 2};
    auto& rb = striker.Add<RigidBody>();
    rb.mass = 1200;
    rb.SetVelocity({6, 0, 0});
    engine_.Run(0.5f, kDt);
    const bool player = std::string(tag) == "Player";
    // Comparing with player checks both directions: the crate must be gone for the player and
    // still there for the other.
    EXPECT_EQ(engine_.Find("CrateProp") == nullptr, player);
    EXPECT_EQ(debris->IsShown(), player);
    engine_.Destroy(&striker);
    // The lookup goes by name, so a crate left over from the untagged pass would be found in the
    // next one. After the player's hit the crate is already gone and must not be destroyed again.
    if (!player) engine_.Destroy(crate);
  }
  // The hit fell within the last run, so these 4 s complete the debris's time.
  engine_.Run(4, kDt);
  EXPECT_EQ(engine_.Find("Crate_Broken"), nullptr) << "the debris goes 4 s after the hit";
}

}  // namespace
}  // namespace vx::test
