#pragma once
// The network time client as a frame service of the engine: finished requests are delivered at
// the start of each frame, on the main thread, before any component runs.
#include <memory>

#include "engine/core/Engine.h"
#include "platform/time/TimeService.h"

namespace vx {

class TimeClient : public EngineSystem {
 public:
  explicit TimeClient(TimeSettings settings)
      : service_(std::make_unique<TimeService>(std::move(settings))) {}
  TimeService& service() { return *service_; }
  void BeginFrame(Engine&) override { service_->Poll(); }

  // The engine's client, or null when the run has none (then no time ever arrives).
  static TimeService* Of(Engine& engine) {
    auto* c = engine.system<TimeClient>();
    return c ? &c->service() : nullptr;
  }

 private:
  std::unique_ptr<TimeService> service_;
};

}  // namespace vx
