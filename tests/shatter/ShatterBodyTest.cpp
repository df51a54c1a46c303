// The breakable objects of the shipped content, headless: a crate struck by a body tagged
// "Player" breaks into its generated pieces, which fly off with the blow and are cleared; soft
// knocks and other objects leave it whole; tap-breakable objects break when pressed.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/GameTypes.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "platform/shatter/ShatterBody.h"
#include "tests/support/TestSupport.h"

namespace vx::test {
namespace {

constexpr float kDt = 1.0f / 50;

class ShatterBodyTest : public ::testing::Test {
 protected:
  ShatterBodyTest() {
    RegisterGameTypes(engine_);
    auto& ground = engine_.CreateObject("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.Add<BoxCollider>().size = {100, 1, 100};
  }

  ShatterBody& Place(const std::string& name, Vec3 at) {
    auto t = engine_.resources().Load<Template>("VX_Assets/Breakables/" + name);
    EXPECT_TRUE(t) << name;
    holder_ = &engine_.CreateObject("Set");
    SceneObject* o = engine_.Copy(*t, at, Quat{}, holder_);
    engine_.Run(1, kDt);  // settles on the ground
    return *o->Get<ShatterBody>();
  }
  // A 1.2 t block sliding along +x into the crate, from a hand's width away.
  RigidBody& Striker(const std::string& tag, float speed, Vec3 target) {
    auto& o = engine_.CreateObject("Striker");
    o.SetTag(tag);
    o.transform().SetPosition(target + Vec3{-1.7f, 0.2f, 0});
    o.Add<BoxCollider>().size = {2, 1, 2};
    auto& rb = o.Add<RigidBody>();
    rb.mass = 1200;
    rb.useGravity = false;
    rb.SetVelocity({speed, 0, 0});
    return rb;
  }
  int Pieces() const {
    int n = 0;
    for (auto& c : holder_->children())
      if (c->name().find("(broken)") != std::string::npos) n += c->childCount();
    return n;
  }

  ScratchDir data_{"vx-shatter"};
  Engine engine_{EngineOptions{VX_CONTENT_DIR, data_.path(), nullptr}};
  SceneObject* holder_ = nullptr;
};

TEST_F(ShatterBodyTest, AHardHitBreaksTheCrateAndThrowsThePiecesUntilCleared) {
  ShatterBody& crate = Place("Crate", {0, 0.6f, 0});
  ASSERT_FALSE(crate.broken);
  EXPECT_EQ(crate.breakerTag, "") << "the shipped crates break under any hard blow";
  Striker("Untagged", 8, crate.transform().position());
  engine_.Run(1, kDt);
  ASSERT_TRUE(crate.broken);
  EXPECT_FALSE(crate.object().IsShown());
  EXPECT_EQ(Pieces(), 10);
  // Thrown along the blow: the debris as a whole moves on in +x.
  SceneObject* debris = holder_->child(holder_->childCount() - 1);
  float meanX = 0;
  for (auto& p : debris->children()) meanX += p->transform().position().x;
  EXPECT_GT(meanX / static_cast<float>(debris->childCount()), 0.5f);
  engine_.Run(3.5f, kDt);
  EXPECT_EQ(Pieces(), 0) << "the pieces are cleared after their lifetime";
  EXPECT_TRUE(crate.broken) << "and the crate stays broken";
}

TEST_F(ShatterBodyTest, SoftKnocksAndObjectsWithoutTheBreakersTagLeaveItWhole) {
  struct Case {
    const char* tag;
    float speed;
    const char* breaker;
  };
  // A slow push leaves it whole whoever breaks it; a hard one only from the breaker's tag.
  for (Case c : {Case{"Player", 0.6f, "Player"}, Case{"Untagged", 0.6f, ""},
                 Case{"Untagged", 8, "Player"}}) {
    ShatterBody& crate = Place("Crate", {0, 0.6f, 0});
    crate.breakerTag = c.breaker;
    const Vec3 start = crate.transform().position();
    Striker(c.tag, c.speed, start);
    engine_.Run(2, kDt);
    EXPECT_GT(crate.transform().position().x - start.x, 0.02f) << "the block reached the crate";
    EXPECT_FALSE(crate.broken) << c.tag << " at " << c.speed << " m/s";
    EXPECT_EQ(Pieces(), 0);
    engine_.Destroy(holder_);
    engine_.Destroy(engine_.Find("Striker"));
    engine_.Step(kDt);
  }
}

TEST_F(ShatterBodyTest, PressingBreaksOnlyWhatIsMadeToBreakByTapping) {
  ShatterBody& crate = Place("Crate", {0, 0.6f, 0});
  crate.OnPointerPressed();
  EXPECT_FALSE(crate.broken);
  ShatterBody& barrel = Place("Barrel", {5, 0.6f, 0});
  barrel.OnPointerPressed();
  EXPECT_TRUE(barrel.broken);
  EXPECT_EQ(Pieces(), 8);
  EXPECT_EQ(barrel.Break({}, {}), nullptr) << "a broken object does not break again";
}

}  // namespace
}  // namespace vx::test
