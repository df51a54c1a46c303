/*
 * Checks when the engine calls a component, and that nothing else is called in between. Tests
 * build objects, step the engine with Frame() or Run(), and compare the journal the probes share.
 * Many clear it between phases, so an expectation covers one phase alone. Showing, hiding,
 * destroying, time scale and fixed steps are each driven from outside the frame, and lookups and
 * calls by name are checked on the same live objects.
 */
#include "EngineFixture.h"

namespace vx::test {
namespace {

using ::testing::ElementsAre;

TEST_F(EngineTest, ShownObjectGetsCreationActivationThenFirstFrameBeforeItsFrames) {
  auto& o = engine().CreateObject("A");
  // Added to a live object: creation and activation come at once.
  AddProbe(o, "a");
  EXPECT_THAT(journal_, ElementsAre("a:created", "a:activated"));
  Frame();
  EXPECT_THAT(journal_, ElementsAre("a:created", "a:activated", "a:first", "a:frame", "a:after"));
}

TEST_F(EngineTest, HiddenObjectStartsItsSequenceWhenFirstShownAndReactivatesEachTime) {
  auto& parent = engine().CreateObject("Parent");
  auto& child = engine().CreateObject("Child", &parent);
  // Hidden before the probe is added, so a component can join an object that is hidden through its
  // parent. The child's own switch stays on, which is why IsShown() and shownSelf() differ.
  parent.Hide();
  AddProbe(child, "c");
  Frame();
  EXPECT_TRUE(journal_.empty());
  EXPECT_FALSE(child.IsShown());
  EXPECT_TRUE(child.shownSelf());

  parent.Show();
  // Showing the parent brings both calls at once, without waiting for a frame.
  EXPECT_THAT(journal_, ElementsAre("c:created", "c:activated"));
  journal_.clear();
  Frame();
  EXPECT_THAT(journal_, ElementsAre("c:first", "c:frame", "c:after"));

  journal_.clear();
  parent.Hide();
  // A frame passes while hidden and leaves no entry between the deactivation and the next
  // activation.
  Frame();
  parent.Show();
  Frame();
  // No second creation or first frame; activation again on every show.
  EXPECT_THAT(journal_,
              ElementsAre("c:deactivated", "c:activated", "c:physics", "c:frame", "c:after"));
}

TEST_F(EngineTest, PhysicsStepsFollowTheFixedStepNotTheFrameRate) {
  auto& o = engine().CreateObject("A");
  AddProbe(o, "a");
  Frame(0.02f);  // first frame
  // Drops the calls of the first frame, so the count covers just the two frames below.
  journal_.clear();
  engine().SetFixedStep(0.02f);
  Frame(0.05f);  // two whole steps, 0.01 carried over
  Frame(0.01f);  // the carried 0.01 completes a third
  int steps = 0;
  // The comparison yields 0 or 1, so the sum is the number of physics calls.
  for (auto& j : journal_) steps += j == "a:physics";
  EXPECT_EQ(steps, 3);

  journal_.clear();
  // A scaled delta of 0.1 * 0 adds nothing towards a fixed step, so physics stops while the
  // per-frame calls go on.
  engine().SetTimeScale(0);
  Frame(0.1f);
  EXPECT_THAT(journal_, ElementsAre("a:frame", "a:after"));
}

TEST_F(EngineTest, DestructionIsDeferredToTheEndOfTheFrame) {
  auto& root = engine().CreateObject("Root");
  auto& child = engine().CreateObject("Child", &root);
  AddProbe(root, "r");
  AddProbe(child, "c");
  Frame();
  journal_.clear();

  engine().Destroy(&root);
  // Gone from lookups at once, calls come at the end of the frame.
  EXPECT_EQ(engine().Find("Root"), nullptr);
  EXPECT_EQ(engine().Find("Child"), nullptr);
  EXPECT_TRUE(journal_.empty());
  Frame();
  // The whole tree is deactivated before anything in it is destroyed, and the parent comes before
  // the child in both rounds.
  EXPECT_THAT(journal_,
              ElementsAre("r:deactivated", "c:deactivated", "r:destroyed", "c:destroyed"));
}

TEST_F(EngineTest, DelayedDestructionWaitsScaledTime) {
  auto& o = engine().CreateObject("Crate");
  AddProbe(o, "x");
  // The delay counts scaled time: 3.9 s is short of 4, the 10 s at scale 0 add nothing, and 0.2 s
  // more makes 4.1. The margin of 0.1 s on either side keeps rounding in the summed steps from
  // deciding the result.
  engine().Destroy(&o, 4);
  engine().Run(3.9f, 0.1f);
  EXPECT_NE(engine().Find("Crate"), nullptr);
  engine().SetTimeScale(0);
  engine().Run(10, 0.1f);
  EXPECT_NE(engine().Find("Crate"), nullptr);
  engine().SetTimeScale(1);
  engine().Run(0.2f, 0.1f);
  EXPECT_EQ(engine().Find("Crate"), nullptr);
  EXPECT_EQ(journal_.back(), "x:destroyed");
}

TEST_F(EngineTest, DisabledComponentGetsNoFrameCalls) {
  auto& o = engine().CreateObject("A");
  auto& p = AddProbe(o, "a");
  Frame();
  journal_.clear();
  // Switching off and on gives the same pair of calls as hiding and showing. The frame in between
  // leaves no entry, and neither creation nor the first-frame call is repeated.
  p.SetEnabled(false);
  Frame();
  p.SetEnabled(true);
  Frame();
  EXPECT_THAT(journal_,
              ElementsAre("a:deactivated", "a:activated", "a:physics", "a:frame", "a:after"));
}

TEST_F(EngineTest, ObjectCreatedDuringAFrameWaitsForTheNextOne) {
  // Adds an object from inside its own frame call, while the engine is going through the
  // components. The done flag limits it to one object; without it each frame would add another.
  struct Spawner : Component {
    // Has no starting value, so it must be set before the first frame.
    std::vector<std::string>* journal;
    bool done = false;
    void OnFrame() override {
      if (done) return;
      done = true;
      auto& o = engine().CreateObject("Spawned");
      auto p = std::make_unique<Probe>();
      p->label = "s";
      p->journal = journal;
      o.Add(std::move(p), CallsOf<Probe>());
    }
  };
  auto& o = engine().CreateObject("Spawner");
  o.Add<Spawner>().journal = &journal_;
  Frame();
  // Creation and activation come at once, even in the middle of a frame. The new probe gets no
  // first, frame or after call until the next step, although the after calls of this step were
  // still to come.
  EXPECT_THAT(journal_, ElementsAre("s:created", "s:activated"));
  Frame();
  EXPECT_THAT(journal_, ElementsAre("s:created", "s:activated", "s:first", "s:frame", "s:after"));
}

TEST_F(EngineTest, LookupFindsShownObjectsByNameTagAndComponent) {
  auto& a = engine().CreateObject("Car");
  a.SetTag("Player");
  auto& hidden = engine().CreateObject("Ghost");
  hidden.Hide();
  auto& wheel = engine().CreateObject("Wheel", &a);
  AddProbe(wheel, "w");

  EXPECT_EQ(engine().Find("Car"), &a);
  // A slash walks from parent to child.
  EXPECT_EQ(engine().Find("Car/Wheel"), &wheel);
  EXPECT_EQ(engine().Find("Ghost"), nullptr);
  EXPECT_EQ(engine().FindWithTag("Player"), &a);
  EXPECT_EQ(engine().FindComponent<Probe>(), wheel.Get<Probe>());
  EXPECT_EQ(a.GetInChildren<Probe>(), wheel.Get<Probe>());
  // Hiding the car also hides its wheel, so the lookup by component misses although the wheel
  // itself was not touched.
  a.Hide();
  EXPECT_EQ(engine().FindWithTag("Player"), nullptr);
  EXPECT_EQ(engine().FindComponent<Probe>(), nullptr);
}

TEST_F(EngineTest, OperationsAreCalledByNameWithConvertedArguments) {
  auto& o = engine().CreateObject("Target");
  auto& p = AddProbe(o, "t");
  EXPECT_TRUE(o.Call("SetValue", OpArg(7)));
  EXPECT_EQ(p.value, 7);
  EXPECT_TRUE(o.Call("SetValue", OpArg(2.9f)));  // floats truncate toward zero
  EXPECT_EQ(p.value, 2);
  EXPECT_TRUE(o.Call("Bump"));
  EXPECT_EQ(p.value, 3);
  EXPECT_FALSE(o.Call("NoSuchOperation"));
  // A string does not convert to int, so the call reports false and the log names the operation
  // and the argument, counted from 1.
  EXPECT_FALSE(o.Call("SetValue", OpArg(std::string("x"))));
  EXPECT_TRUE(engine().log().Contains("operation SetValue: argument 1 has the wrong type"));
}

}  // namespace
}  // namespace vx::test
