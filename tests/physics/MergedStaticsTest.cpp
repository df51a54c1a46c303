// Fixed colliders merged by chunk of ground behave as colliders of their own: the same
// collisions and trigger calls naming the same objects, the same ray hits, and hiding, showing
// and moving one still counts, whichever chunk it sits in.
#include <algorithm>

#include "PhysicsFixture.h"

namespace vx::test {
namespace {

using ::testing::Contains;
using ::testing::Not;

struct Outcome {
  std::vector<std::string> journal;  // sorted: the order within a step follows record ids
  std::vector<float> heights;        // where each ball came to rest
  std::vector<std::string> rayHits;
  std::size_t worldObjects = 0;
};

class MergedStaticsTest : public PhysicsTest {
 protected:
  // Blocks on both sides of chunk borders (every 100 m), a ball dropped on each, a trigger
  // zone around two of them; then one block hidden, one shown again and one moved, each with a
  // ball dropped where it matters; then a body pushed through a zone standing among blocks.
  Outcome Play(bool merge) {
    world().SetMergeStatics(merge);
    auto& ground = engine().CreateObject("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.Add<BoxCollider>().size = {600, 1, 600};
    Probe(ground);
    // A kerb of many short pieces, as a street is built.
    for (int i = 0; i < 40; ++i) {
      auto& k = engine().CreateObject("Kerb" + std::to_string(i));
      k.transform().SetPosition({static_cast<float>(i) * 2 - 40, 0.1f, 20});
      k.Add<BoxCollider>().size = {1.9f, 0.2f, 0.3f};
    }
    const float xs[] = {-120, -99.5f, -20, 0, 20, 99.5f, 100.5f, 230};
    std::vector<SceneObject*> blocks;
    for (std::size_t i = 0; i < std::size(xs); ++i) {
      auto& b = engine().CreateObject("Block" + std::to_string(i));
      b.transform().SetPosition({xs[i], 0.5f, static_cast<float>(i % 3) * 40 - 40});
      b.Add<BoxCollider>().size = {1.5f, 1, 1.5f};
      Probe(b);
      blocks.push_back(&b);
    }
    for (std::size_t i : {2, 6}) {
      auto& zone = engine().CreateObject("Zone" + std::to_string(i));
      zone.transform().SetPosition(blocks[i]->transform().position() + Vec3{0, 2, 0});
      auto& t = zone.Add<BoxCollider>();
      t.isTrigger = true;
      t.size = {3, 2, 3};
      Probe(zone);
    }
    std::vector<RigidBody*> balls;
    auto drop = [&](const std::string& name, Vec3 at) {
      auto& o = engine().CreateObject(name);
      o.transform().SetPosition(at);
      o.Add<SphereCollider>().radius = 0.3f;
      auto& rb = o.Add<RigidBody>();
      rb.freezePosition = {true, false, true};  // straight down, so it rests where it lands
      Probe(o);
      balls.push_back(&rb);
    };
    for (std::size_t i = 0; i < blocks.size(); ++i)
      if (i != 1 && i != 3)
        drop("Ball" + std::to_string(i), blocks[i]->transform().position() + Vec3{0, 4, 0});
    Run(2);

    blocks[0]->Hide();
    drop("Through", blocks[0]->transform().position() + Vec3{0, 4, 0});
    blocks[1]->Hide();
    Run(0.1f);
    blocks[1]->Show();
    drop("Back", blocks[1]->transform().position() + Vec3{0, 4, 0});
    const Vec3 stood = blocks[3]->transform().position();
    blocks[3]->transform().SetPosition({5, 0.5f, 60});
    drop("Moved", {5, 4, 60});
    drop("Left", stood + Vec3{0, 4, 0});
    Run(2);

    // A body pushed through a trigger zone until it meets a block.
    RigidBody& pusher = Box("Pusher", {12, 0.55f, 40});
    pusher.freezeRotation = {true, true, true};
    Probe(pusher.object());
    auto& zone = engine().CreateObject("Crossing");
    zone.transform().SetPosition({15, 1, 40});
    auto& t = zone.Add<BoxCollider>();
    t.isTrigger = true;
    t.size = {1, 2, 4};
    Probe(zone);
    auto& stop = engine().CreateObject("Stop");
    stop.transform().SetPosition({19, 0.5f, 40});
    stop.Add<BoxCollider>().size = {1, 1, 4};
    Probe(stop);
    for (int k = 0; k < 100; ++k) {
      pusher.SetVelocity({4, pusher.velocity().y, 0});
      Run(0.02f);
    }
    Run(1);

    Outcome out;
    out.journal = journal_;
    std::sort(out.journal.begin(), out.journal.end());
    for (RigidBody* b : balls) out.heights.push_back(b->position().y);
    for (SceneObject* b : blocks) {
      RaycastHit hit;
      Vec3 at = b->transform().position();
      out.rayHits.push_back(world().Raycast(at + Vec3{0.6f, 10, 0.6f}, {0, -1, 0}, 20, hit)
                                ? hit.object->name() + "/" + (hit.collider ? "c" : "-")
                                : "nothing");
    }
    out.worldObjects = world().worldObjectCount();
    return out;
  }
};

TEST_F(MergedStaticsTest, MergedCollidersDeliverWhatSeparateOnesDo) {
  Outcome separate = Play(false);
  // A fresh engine for the merged run.
  engine_ = std::make_unique<Engine>(EngineOptions{root_, root_ / "data", nullptr});
  journal_.clear();
  Outcome merged = Play(true);

  EXPECT_LT(merged.worldObjects + 30, separate.worldObjects) << "nothing was merged";
  EXPECT_EQ(merged.journal, separate.journal);
  EXPECT_EQ(merged.rayHits, separate.rayHits);
  ASSERT_EQ(merged.heights.size(), separate.heights.size());
  for (std::size_t i = 0; i < merged.heights.size(); ++i)
    EXPECT_NEAR(merged.heights[i], separate.heights[i], 0.01f) << "ball " << i;

  // And what they deliver is what it should be.
  const auto& j = merged.journal;
  EXPECT_THAT(j, Contains("Ball5 hit Block5"));
  EXPECT_THAT(j, Contains("Block6 hit Ball6"));
  EXPECT_THAT(j, Contains("Zone2 enter Ball2"));
  EXPECT_THAT(j, Contains("Ball0 hit Ground"));  // its block was hidden under it
  EXPECT_THAT(j, Not(Contains("Through hit Block0")));
  EXPECT_THAT(j, Contains("Back hit Block1"));
  EXPECT_THAT(j, Contains("Moved hit Block3"));
  EXPECT_THAT(j, Contains("Left hit Ground"));
  EXPECT_THAT(j, Contains("Crossing enter Pusher"));
  EXPECT_THAT(j, Contains("Crossing exit Pusher"));
  EXPECT_THAT(j, Contains("Pusher hit Stop"));
  EXPECT_THAT(j, Contains("Stop hit Pusher"));
  EXPECT_EQ(merged.rayHits[0], "Ground/c");  // hidden
  EXPECT_EQ(merged.rayHits[5], "Block5/c");
  EXPECT_EQ(merged.rayHits[3], "Block3/c");     // where it was moved to
  EXPECT_NEAR(merged.heights[4], 1.3f, 0.02f);  // Ball5, on its block
}

}  // namespace
}  // namespace vx::test
