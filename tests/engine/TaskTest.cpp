/*
 * Checks tasks, coroutines that a component starts and the engine resumes. Sequencer notes each
 * point its task reaches in the same list as its frame calls, so the list shows how the two
 * interleave. A task runs up to its first wait inside StartTask, and after that goes on only as
 * the engine is stepped. Waits may follow scaled time, real time, the next frame or a condition.
 */
#include "EngineFixture.h"

namespace vx::test {
namespace {

using ::testing::ElementsAre;

struct Sequencer : Component {
  std::vector<std::string> steps;
  TaskHandle handle;
  bool flag = false;

  // Passes through one wait of each kind and leaves a mark after each, so the last mark tells
  // which wait is pending.
  Task Run() {
    steps.push_back("start");
    co_await Seconds(1);
    steps.push_back("1s");
    co_await NextFrame();
    steps.push_back("next");
    co_await Until([this] { return flag; });
    steps.push_back("flag");
    co_await RealSeconds(0.5);
    steps.push_back("real");
  }
  void OnFrame() override { steps.push_back("frame"); }
};

class TaskTest : public EngineTest {
 protected:
  // Runs one frame before the test starts its task and clears the list, so the component's first
  // frame leaves no mark behind.
  Sequencer& Make() {
    auto& o = engine().CreateObject("S");
    auto& s = o.Add<Sequencer>();
    Frame();
    s.steps.clear();
    return s;
  }
};

TEST_F(TaskTest, FirstStepRunsInsideTheStartCall) {
  auto& s = Make();
  s.handle = s.StartTask(s.Run());
  EXPECT_THAT(s.steps, ElementsAre("start"));
  EXPECT_TRUE(s.IsTaskRunning(s.handle));
}

TEST_F(TaskTest, WaitsResumeAfterThePerFrameCalls) {
  auto& s = Make();
  s.StartTask(s.Run());
  s.steps.clear();
  engine().Run(0.98f, 0.02f);  // 49 frames: not yet a second
  EXPECT_EQ(std::count(s.steps.begin(), s.steps.end(), "1s"), 0);
  s.steps.clear();
  Frame();  // the clock reads 1.00 s
  // The 50th step of 0.02 s completes the second. The frame mark comes first because waits resume
  // after the frame calls.
  EXPECT_THAT(s.steps, ElementsAre("frame", "1s"));
  s.steps.clear();
  Frame();
  EXPECT_THAT(s.steps, ElementsAre("frame", "next"));
  s.steps.clear();
  Frame();
  // The condition was false in the previous frame and holds in the next, so two frame marks come
  // before a single "flag".
  s.flag = true;
  Frame();
  EXPECT_THAT(s.steps, ElementsAre("frame", "frame", "flag"));
}

TEST_F(TaskTest, TimeScaleZeroHoldsScaledWaitsButNotRealOnes) {
  auto& s = Make();
  s.StartTask(s.Run());
  engine().SetTimeScale(0);
  engine().Run(5, 0.1f);
  EXPECT_EQ(std::count(s.steps.begin(), s.steps.end(), "1s"), 0);
  engine().SetTimeScale(1);
  // 1.2 s passes the one-second wait and leaves frames over for the NextFrame wait, so the task is
  // held by the flag when it is set.
  engine().Run(1.2f, 0.1f);
  s.flag = true;
  Frame();
  EXPECT_EQ(s.steps.back(), "flag");
  engine().SetTimeScale(0);
  // 0.6 s of real time passes the half second although scaled time stands still.
  engine().Run(0.6f, 0.1f);
  EXPECT_EQ(std::count(s.steps.begin(), s.steps.end(), "real"), 1);
}

TEST_F(TaskTest, StoppedByHandleAndEndedWithItsComponentButNotByHiding) {
  auto& s = Make();
  TaskHandle h = s.StartTask(s.Run());
  s.StopTask(h);
  // StopTask takes the caller's handle and empties it.
  EXPECT_FALSE(h);
  engine().Run(2, 0.1f);
  EXPECT_EQ(std::count(s.steps.begin(), s.steps.end(), "1s"), 0);

  auto& o2 = engine().CreateObject("T");
  auto& t = o2.Add<Sequencer>();
  TaskHandle h2 = t.StartTask(t.Run());
  o2.Hide();
  engine().Run(1.1f, 0.1f);
  EXPECT_EQ(std::count(t.steps.begin(), t.steps.end(), "1s"), 1);  // still ran while hidden
  engine().Destroy(&o2);
  Frame();
  EXPECT_FALSE(engine().tasks().IsRunning(h2));
  // Neither the task stopped by handle nor the one whose component was destroyed stays behind.
  EXPECT_EQ(engine().tasks().count(), 0u);
}

TEST_F(TaskTest, DelayedCallRunsOnceAndNotAfterItsComponentIsGone) {
  auto& s = Make();
  int calls = 0;
  s.CallAfter(0.1, [&] { ++calls; });
  engine().Run(1, 0.02f);
  EXPECT_EQ(calls, 1);
  s.CallAfter(0.1, [&] { ++calls; });
  // The component goes before the 0.1 s are up, so the pending call is dropped and the count stays
  // at 1.
  engine().Destroy(&s.object());
  engine().Run(1, 0.02f);
  EXPECT_EQ(calls, 1);
}

TEST_F(TaskTest, ATaskMayStopItselfAndStartOthers) {
  struct Self : Component {
    TaskHandle mine;
    int after = 0;
    Task Loop() {
      for (;;) {
        // Waiting first matters: the first step runs inside StartTask, before its result has been
        // stored in mine.
        co_await NextFrame();
        // A running coroutine cannot be torn down under itself, so the stop takes effect at its
        // next wait. The first increment still happens, the second never does, and Other adds one,
        // which makes 2.
        StopTask(mine);
        StartTask(Other());
        ++after;  // still runs to its next suspension point
        co_await NextFrame();
        ++after;
      }
    }
    Task Other() {
      co_await NextFrame();
      ++after;
    }
  };
  auto& o = engine().CreateObject("Self");
  auto& c = o.Add<Self>();
  c.mine = c.StartTask(c.Loop());
  engine().Run(0.2f, 0.02f);
  EXPECT_EQ(c.after, 2);  // one from Loop before it stopped, one from Other
}

}  // namespace
}  // namespace vx::test
