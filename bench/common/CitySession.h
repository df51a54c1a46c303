#pragma once
// The game played as a player starts it, up to the city, for the benchmarks that need the real
// city: from the garage's main screen, Play pressed, the three area scenes streamed in behind
// the overlay, the car standing at the spawn point.
#include <chrono>
#include <functional>
#include <string>

#include "bench/common/GameSession.h"

namespace vx::bench {

class CitySession : public GameSession {
 public:
  explicit CitySession(std::function<void(Engine&)> beforeFrame = {})
      : GameSession(std::move(beforeFrame)) {
    if (!inGarage()) return;
    const auto pressed = std::chrono::steady_clock::now();
    if (!Play("+0 press GarageCanvas/MainScreen/OwnedCar/Play\n+0 await 60 City ready\n")) {
      error = "the city never got ready";
      return;
    }
    loadSeconds_ =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - pressed).count();
    Frames(2);  // the car settles on its wheels
    ready_ = true;
  }

  bool ready() const { return ready_; }
  // The wall time from the press on Play until the city was ready.
  double loadSeconds() const { return loadSeconds_; }

 private:
  bool ready_ = false;
  double loadSeconds_ = 0;
};

}  // namespace vx::bench
