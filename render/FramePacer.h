#pragma once
// Frame pacing of the window: measures each frame, keeps a smoothed frame-time figure the game
// can show, and, when the display gives no vsync, sleeps to hold a frame-rate cap.
#include <cstdint>

namespace vx {

class FramePacer {
 public:
  // `capHz` applies only when vsync is off (0: no cap).
  explicit FramePacer(bool vsync = true, double capHz = 60);

  // Call once a frame, after the swap. Returns the frame's delta in seconds, clamped so a stall
  // (a dragged window, a breakpoint) does not throw the game forward by seconds.
  float EndFrame();
  // Smoothed over roughly the last half second.
  double frameMs() const { return smoothMs_; }
  void SetVsync(bool on) { vsync_ = on; }
  // Whether the cap is holding the pace: vsync is off, or it claimed to be on and frames came
  // faster than any display refreshes (a virtual display, a driver ignoring the swap interval).
  bool capping() const { return !vsync_ || vsyncIgnored_; }
  static constexpr float kMaxDelta = 0.1f;

 private:
  std::uint64_t last_ = 0;
  std::uint64_t frequency_ = 1;
  bool vsync_;
  double capHz_;
  double smoothMs_ = 0, lastMs_ = 0;
  bool vsyncIgnored_ = false;
  int frames_ = 0;
};

}  // namespace vx
