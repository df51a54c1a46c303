#pragma once
// The game played as a player starts it, up to its garage, for the benchmarks that need the
// real game: a loopback time endpoint, a fresh profile, the first day's reward closed, the
// garage's main screen up with nothing over it. Frames run headless at the runner's fixed step.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/common/GameApp.h"
#include "app/timeserver/LoopbackTimeServer.h"
#include "engine/core/Engine.h"

namespace vx::bench {

class GameSession {
 public:
  static constexpr float kDt = 1.0f / 60;

  // `beforeFrame` runs before every frame (an offscreen front end sets the screen size there).
  explicit GameSession(std::function<void(Engine&)> beforeFrame = {})
      : beforeFrame_(std::move(beforeFrame)) {
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "data");
    LoopbackTimeServerOptions t;
    t.dataFolder = root_ / "endpoint";
    t.fixedAnswer = "2027-03-10T12:00:00Z";
    server_ = std::make_unique<LoopbackTimeServer>(t);
    AppOptions o;
    o.dataDir = (root_ / "data").string();
    o.contentDir = VX_CONTENT_DIR;
    o.timeArgs = {"--time-endpoint", server_->endpoint(), "--time-ca",
                  server_->certificates().caCert.string()};
    app_ = std::make_unique<GameApp>(o);
    if (!app_->Start()) {
      error = "no content";
      return;
    }
    // The network clock answers in real time: frames wait for it.
    if (!Until([&] { return Shown("GarageCanvas/Popup/Close"); })) {
      error = "the garage's reward popup never showed";
      return;
    }
    if (!Play("+0 press GarageCanvas/Popup/Close\n")) {
      error = "the reward popup did not close";
      return;
    }
    Frames(1);
    inGarage_ = true;
  }
  virtual ~GameSession() {
    app_.reset();
    server_.reset();
    std::filesystem::remove_all(root_);
  }
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  // The garage's main screen is up, the reward popup closed.
  bool inGarage() const { return inGarage_; }
  Engine& engine() { return app_->engine(); }
  std::string error;

  // Runs the script's lines from now on until all have run; false when one failed.
  bool Play(const std::string& script) {
    std::string why;
    if (!app_->script().Parse(script, why)) return false;
    const int failed = app_->script().failedLines();
    return Until([&] { return app_->script().finished(); }) &&
           app_->script().failedLines() == failed;
  }
  void Frames(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5); ++i) Frame();
  }

 private:
  void Frame() {
    if (beforeFrame_) beforeFrame_(engine());
    app_->Frame(kDt);
  }
  bool Shown(const std::string& path) {
    SceneObject* o = engine().Find(path);
    return o && o->IsShown();
  }
  bool Until(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Frame();
    }
    return true;
  }

  // Each session its own folder, so each starts a fresh profile.
  std::filesystem::path root_ =
      std::filesystem::temp_directory_path() /
      ("vx-bench-game-" + std::to_string(::getpid()) + "-" + std::to_string(Sessions()++));
  static int& Sessions() {
    static int n = 0;
    return n;
  }
  std::function<void(Engine&)> beforeFrame_;
  std::unique_ptr<LoopbackTimeServer> server_;
  std::unique_ptr<GameApp> app_;
  bool inGarage_ = false;
};

}  // namespace vx::bench
