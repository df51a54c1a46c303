#pragma once
// Frame clock. Everything counts from the deltas the frame driver hands in, so a headless run
// with a fixed delta is reproducible: "real" time is the sum of unscaled deltas.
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

  // Called by the engine at the start of a frame.
  void BeginFrame(float unscaledDelta) {
    unscaledDelta_ = unscaledDelta;
    delta_ = unscaledDelta * timeScale_;
    realTime_ += unscaledDelta;
    scaledTime_ += delta_;
  }
  void EndFrame() { ++frameCount_; }

 private:
  float delta_ = 0, unscaledDelta_ = 0, timeScale_ = 1, fixedStep_ = 0.02f;
  double scaledTime_ = 0, realTime_ = 0;
  std::uint64_t frameCount_ = 0;
};

}  // namespace vx
