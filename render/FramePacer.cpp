#include "render/FramePacer.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace vx {

FramePacer::FramePacer(bool vsync, double capHz)
    : last_(SDL_GetPerformanceCounter()),
      frequency_(SDL_GetPerformanceFrequency()),
      vsync_(vsync),
      capHz_(capHz) {}

float FramePacer::EndFrame() {
  std::uint64_t now = SDL_GetPerformanceCounter();
  double seconds = static_cast<double>(now - last_) / static_cast<double>(frequency_);
  if (capping() && capHz_ > 0) {
    double target = 1.0 / capHz_;
    if (seconds < target) {
      // Sleep most of the wait, then spin the last millisecond for an even cadence.
      double sleep = target - seconds - 0.001;
      if (sleep > 0) SDL_Delay(static_cast<Uint32>(sleep * 1000));
      do {
        now = SDL_GetPerformanceCounter();
        seconds = static_cast<double>(now - last_) / static_cast<double>(frequency_);
      } while (seconds < target);
    }
  }
  last_ = now;
  lastMs_ = seconds * 1000.0;
  smoothMs_ = smoothMs_ <= 0 ? lastMs_ : smoothMs_ + (lastMs_ - smoothMs_) * 0.05;
  // No display refreshes faster than 400 times a second.
  if (vsync_ && !vsyncIgnored_ && ++frames_ > 60 && smoothMs_ < 2.5) vsyncIgnored_ = true;
  return std::min(static_cast<float>(seconds), kMaxDelta);
}

}  // namespace vx
