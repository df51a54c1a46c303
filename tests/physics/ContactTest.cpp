#include "PhysicsFixture.h"

namespace vx::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// A trigger slab standing across the x axis at x = 5, and a body sliding through it along x.
class TriggerTest : public PhysicsTest {
 protected:
  TriggerTest() {
    Ground();
    zone_ = &engine().CreateObject("Zone");
    zone_->transform().SetPosition({5, 1, 0});
    auto& t = zone_->Add<BoxCollider>();
    t.isTrigger = true;
    t.size = {1, 2, 6};
    Probe(*zone_);
    car_ = &engine().CreateObject("Car");
    car_->transform().SetPosition({0, 0.6f, 0});
    car_->Add<BoxCollider>().size = {1, 0.5f, 1};
    body_ = &car_->Add<RigidBody>();
    body_->freezeRotation = {true, true, true};
    // A second collider on a child, tagged as the game tags the player's car.
    shell_ = &engine().CreateObject("Shell", car_);
    shell_->SetTag("Player");
    shell_->transform().SetLocalPosition({0, 0.5f, 0});
    shell_->Add<BoxCollider>().size = {1, 0.5f, 1};
    Probe(*car_);
    Run(0.5f);
    journal_.clear();  // the landing on the ground
  }
  void Slide(float seconds, float speed = 4) {
    for (float t = 0; t < seconds; t += 0.02f) {
      Vec3 v = body_->velocity();
      body_->SetVelocity({speed, v.y, 0});
      Run(0.02f);
    }
  }
  // The trigger calls only: landing on the ground again after being shown is a collision.
  std::vector<std::string> Passes() const {
    std::vector<std::string> out;
    for (auto& j : journal_)
      if (j.find(" hit ") == std::string::npos) out.push_back(j);
    return out;
  }
  SceneObject* zone_;
  SceneObject* car_;
  SceneObject* shell_;
  RigidBody* body_;
};

TEST_F(TriggerTest, BodyDrivenThroughAVolumeEntersAndLeavesOnceEach) {
  Slide(3);
  EXPECT_GT(body_->position().x, 8);
  // Once per pair of body and trigger, however many of the body's colliders touch; the other
  // side is the object owning the collider, and the body's own object hears of it too.
  ASSERT_EQ(journal_.size(), 4u);
  EXPECT_EQ(journal_[0].substr(0, 10), "Zone enter");
  EXPECT_EQ(journal_[1], "Car enter Zone");
  EXPECT_EQ(journal_[2].substr(0, 9), "Zone exit");
  EXPECT_EQ(journal_[3], "Car exit Zone");
  EXPECT_EQ(journal_[0].substr(11), journal_[2].substr(10));  // the same object both times
}

TEST_F(TriggerTest, RestingInsideAVolumeDoesNotLeaveIt) {
  Slide(1.25f);
  body_->SetVelocity({});
  Run(5);  // long enough to fall asleep inside
  EXPECT_TRUE(body_->IsSleeping());
  EXPECT_EQ(journal_.size(), 2u);
  Slide(2);
  EXPECT_EQ(journal_.size(), 4u);
}

TEST_F(TriggerTest, HiddenOrDestroyedInsideAVolumeGetsNoFurtherCalls) {
  Slide(1.25f);
  ASSERT_EQ(Passes().size(), 2u);
  car_->Hide();
  Run(1);
  EXPECT_EQ(Passes().size(), 2u);  // no exit for a hidden body
  car_->Show();
  Run(0.2f);
  EXPECT_EQ(Passes().size(), 4u);  // shown inside again: enters again
  engine().Destroy(car_);
  Run(1);
  EXPECT_EQ(Passes().size(), 4u);
}

// Destroys whatever enters, before anybody else hears of it.
struct Shredder : Component {
  void OnTriggerEntered(SceneObject& other) override { engine().Destroy(other.root()); }
};

TEST_F(TriggerTest, ACallThatDestroysTheOtherSideStopsTheRemainingCalls) {
  zone_->Add<Shredder>();
  for (int i = 0; i < 100 && journal_.empty(); ++i) Slide(0.02f);  // the car is gone after
  // The zone's probe came first; the shredder's call then ended the car's part.
  ASSERT_EQ(journal_.size(), 1u);
  EXPECT_EQ(journal_[0].substr(0, 10), "Zone enter");
  Run(0.5f);
  EXPECT_EQ(world().bodyCount(), 0u);
}

TEST_F(PhysicsTest, ImpactReportsTheOtherObjectAndTheImpulseOncePerTouch) {
  auto& ground = Ground();
  Probe(ground);
  RigidBody& ball = Box("Ball", {0, 5.5f, 0}, {1, 1, 1}, 3);
  ContactProbe& probe = Probe(ball.object());
  Run(2);
  ASSERT_THAT(journal_, UnorderedElementsAre("Ground hit Ball", "Ball hit Ground"));
  // Falling 5 m: v = sqrt(2 g h) = 9.9 m/s; stopping 3 kg takes about 29.7 N s, upwards.
  EXPECT_NEAR(probe.last.impulse.y, 3 * std::sqrt(2 * 9.81f * 5), 3.0f);
  EXPECT_NEAR(probe.last.impulse.x, 0, 0.5f);
  EXPECT_GT(probe.last.relativeVelocity.y, 8);  // the ground comes up at the ball
  EXPECT_EQ(probe.last.otherBody, nullptr);
  EXPECT_EQ(probe.last.other, &ground);
  ASSERT_FALSE(probe.last.contacts.empty());
  EXPECT_NEAR(probe.last.contacts[0].normal.y, 1, 0.01f);

  // Lifted off and dropped again: a new touch.
  journal_.clear();
  ball.Teleport({0, 2, 0}, Quat());
  Run(2);
  EXPECT_THAT(journal_, UnorderedElementsAre("Ground hit Ball", "Ball hit Ground"));
}

TEST_F(PhysicsTest, BodiesMeetingEachOtherBothHearOfItWithOppositeImpulses) {
  RigidBody& a = Box("A", {0, 10, 0});
  RigidBody& b = Box("B", {3, 10, 0});
  a.useGravity = b.useGravity = false;
  auto& pa = Probe(a.object());
  auto& pb = Probe(b.object());
  a.SetVelocity({2, 0, 0});
  b.SetVelocity({-2, 0, 0});
  Run(1.5f);
  EXPECT_THAT(journal_, ElementsAre("A hit B", "B hit A"));
  EXPECT_EQ(pa.last.otherBody, &b);
  EXPECT_LT(pa.last.impulse.x, -1);
  EXPECT_NEAR(pa.last.impulse.x, -pb.last.impulse.x, 1e-3f);
}

TEST_F(PhysicsTest, NothingHappensInATriggerWithoutABody) {
  auto& zone = engine().CreateObject("Zone");
  zone.Add<BoxCollider>().isTrigger = true;
  Probe(zone);
  auto& post = engine().CreateObject("Post");
  post.Add<BoxCollider>();
  Run(1);
  EXPECT_THAT(journal_, IsEmpty());
}

}  // namespace
}  // namespace vx::test
