#pragma once
// The network time client as a frame service of the engine: finished requests are delivered at
// the start of each frame, on the main thread, before any component runs.
#include <chrono>
#include <memory>
#include <thread>

#include "engine/core/Engine.h"
#include "platform/time/TimeService.h"

namespace vx {

class TimeClient : public EngineSystem {
 public:
  explicit TimeClient(TimeSettings settings)
      : service_(std::make_unique<TimeService>(std::move(settings))) {}
  TimeService& service() { return *service_; }

  // A fixed-step run races through game time; an answer from the network still takes real
  // time. When pacing is on, frames wait while a request is out so the run's clock never gets
  // ahead of the wall clock, and a healthy endpoint does not look slow.
  void SetPaceToRealTime(bool pace) { pace_ = pace; }

  void BeginFrame(Engine& engine) override {
    if (pace_) Pace(engine);
    service_->Poll();
  }

  // The engine's client, or null when the run has none (then no time ever arrives).
  static TimeService* Of(Engine& engine) {
    auto* c = engine.system<TimeClient>();
    return c ? &c->service() : nullptr;
  }

 private:
  void Pace(Engine& engine) {
    using Clock = std::chrono::steady_clock;
    if (!service_->RequestInFlight()) {
      waiting_ = false;
      return;
    }
    const double runTime = engine.time().realTimeSinceLaunch();
    if (!waiting_) {
      waiting_ = true;
      wallStart_ = Clock::now();
      runStart_ = runTime;
    }
    const double ahead =
        (runTime - runStart_) - std::chrono::duration<double>(Clock::now() - wallStart_).count();
    if (ahead > 0) std::this_thread::sleep_for(std::chrono::duration<double>(ahead));
  }

  std::unique_ptr<TimeService> service_;
  bool pace_ = false;
  bool waiting_ = false;
  std::chrono::steady_clock::time_point wallStart_;
  double runStart_ = 0;
};

}  // namespace vx
