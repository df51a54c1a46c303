// Real time since launch: the wall clock in a window, however the frame deltas were capped;
// the sum of the fixed deltas headless, however long the frames really took.
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Engine.h"

namespace vx {
namespace {

using namespace std::chrono_literals;

TEST(TimeTest, RealTimeIsTheWallClockInAWindowAndTheStepSumHeadless) {
  EngineOptions window;
  window.wallClock = true;
  Engine windowed(window);
  Engine headless(EngineOptions{});
  for (Engine* e : {&windowed, &headless}) e->Step(0.1f);
  std::this_thread::sleep_for(300ms);  // a stalled frame, whose delta the pacer caps at 0.1 s
  for (Engine* e : {&windowed, &headless}) {
    e->SetTimeScale(0);  // real time does not follow the time scale
    e->Step(0.1f);
  }
  EXPECT_GE(windowed.time().realTimeSinceLaunch(), 0.3);
  EXPECT_LT(windowed.time().realTimeSinceLaunch(), 30);
  EXPECT_NEAR(headless.time().realTimeSinceLaunch(), 0.2, 1e-6);
  // Scaled time still comes from the deltas in both.
  EXPECT_NEAR(windowed.time().time(), 0.1, 1e-6);
  EXPECT_NEAR(headless.time().time(), 0.1, 1e-6);
  const double before = windowed.time().realTimeSinceLaunch();
  windowed.Step(0.1f);
  EXPECT_GE(windowed.time().realTimeSinceLaunch(), before);  // monotonic
}

}  // namespace
}  // namespace vx
