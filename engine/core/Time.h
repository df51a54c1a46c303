#pragma once
// Frame clock. Scaled time counts from the deltas the frame driver hands in. Real time since
// launch comes from the engine's time source: in a window the wall clock's monotonic time (a
// stalled or capped frame does not hold it back), headless the sum of unscaled deltas, so a run
// with a fixed delta is reproducible.
#include <chrono>
#include <cstdint>

namespace vx {

class Time {
 public:
  float deltaTime() const { return delta_; }  // scaled
  float unscaledDeltaTime() const { return unscaledDelta_; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  double time() const { return scaledTime_; }  // scaled game time since launch
  double realTimeSinceLaunch() const { return realTime_; }
  std::uint64_t frameCount() const { return frameCount_; }
  float fixedStep() const { return fixedStep_; }
  void SetFixedStep(float s) { fixedStep_ = s > 0 ? s : 0.02f; }

  // Real time from now on follows the wall clock, counted from this call.
  void UseWallClock() {
    wallClock_ = true;
    wallStart_ = std::chrono::steady_clock::now() -
                 std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                     std::chrono::duration<double>(realTime_));
  }
  bool wallClock() const { return wallClock_; }

  // Called by the engine at the start of a frame.
  void BeginFrame(float unscaledDelta) {
    unscaledDelta_ = unscaledDelta;
    delta_ = unscaledDelta * timeScale_;
    if (wallClock_)
      realTime_ =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
    else
      realTime_ += unscaledDelta;
    scaledTime_ += delta_;
  }
  void EndFrame() { ++frameCount_; }

 private:
  float delta_ = 0, unscaledDelta_ = 0, timeScale_ = 1, fixedStep_ = 0.02f;
  double scaledTime_ = 0, realTime_ = 0;
  std::uint64_t frameCount_ = 0;
  bool wallClock_ = false;
  std::chrono::steady_clock::time_point wallStart_;
};

}  // namespace vx
