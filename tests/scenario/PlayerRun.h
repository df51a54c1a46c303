#pragma once
// A run of the whole game as the headless runner plays it, from the boot scene, with the
// loopback time endpoint and a scratch data folder. Buttons are pressed through the runner's
// own script action, so a press reaches exactly what a scripted player's would. Every frame
// awaits the endpoint's answers (tests/support/LoopbackTime.h), so a run is the same frame for
// frame however loaded the machine, and every limit below is one of game time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/common/GameApp.h"
#include "app/timeserver/LoopbackTimeServer.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Text.h"
#include "garage/VX_MainMenuManager.h"
#include "platform/nrbf/Decoder.h"
#include "platform/nrbf/Encoder.h"
#include "tests/support/LoopbackTime.h"
#include "tests/support/TestSupport.h"

namespace vx::test {

namespace fs = std::filesystem;

class PlayerRun : public ::testing::Test {
 protected:
  PlayerRun() { fs::create_directories(dataDir()); }
  ~PlayerRun() override {
    app_.reset();
    server_.reset();
  }

  // The time endpoint answers every request with `utc` ("2027-03-10T12:00:00Z").
  void ServeTime(const std::string& utc) {
    server_.reset();
    LoopbackTimeServerOptions o;
    o.dataFolder = dir_ / "endpoint";
    o.fixedAnswer = utc;
    server_ = std::make_unique<LoopbackTimeServer>(o);
  }
  // Adverts that are ready a second after the service starts and watch themselves to the end.
  void WriteSettings() {
    std::ofstream(dataDir() / "settings.json")
        << R"({"advertReadySeconds": 1, "advertSeconds": 2, "advertResult": "Finished"})";
  }
  void WriteSave(const nrbf::BankRecord& bank) {
    auto bytes = nrbf::Encode(bank);
    std::ofstream(SaveFile(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  // Starts the game from scene 0 and plays until the garage's showroom stands.
  void Launch() {
    app_.reset();
    AppOptions o;
    o.dataDir = dataDir().string();
    if (server_) o.timeArgs = PatientTimeArgs(*server_);
    app_ = std::make_unique<GameApp>(o);
    ASSERT_TRUE(app_->Start());
    ASSERT_TRUE(Until([&] { return Shown("GarageCanvas/MainScreen/NextCar") && Built(); }))
        << "the garage never opened";
  }

  Engine& engine() { return app_->engine(); }
  void Frame() {
    if (server_) AwaitTimeAnswers(engine(), *server_);
    app_->Frame(kDt);
  }
  void Play(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5); ++i) Frame();
  }
  // Frames until `done`, for at most `seconds` of run time (unscaled: a frozen game counts).
  bool Until(const std::function<bool()>& done, double seconds = 30) {
    const double end = engine().time().realTimeSinceLaunch() + seconds;
    while (!done()) {
      if (engine().time().realTimeSinceLaunch() > end) return false;
      Frame();
    }
    return true;
  }
  // The runner's "press" action, due now.
  void Press(const std::string& path) {
    std::string error;
    // A hair in the past, so that the printed time cannot round past the frame's.
    const double now = engine().time().realTimeSinceLaunch() - 1e-3;
    ASSERT_TRUE(app_->script().Parse(std::to_string(now) + " press " + path, error)) << error;
    const int errors = ErrorCount();
    Frame();
    ASSERT_EQ(ErrorCount(), errors) << "pressing " << path << ": " << LastError();
  }

  bool Shown(const std::string& path) {
    SceneObject* o = engine().Find(path);
    return o && o->IsShown();
  }
  std::string TextAt(const std::string& path) {
    SceneObject* o = engine().Find(path);
    Text* t = o ? o->Get<Text>() : nullptr;
    return t ? t->plainText() : "<nothing shown at " + path + ">";
  }
  std::string ActiveScene() {
    Scene* s = engine().scenes().active();
    return s ? s->name() : "";
  }
  VX_MainMenuManager* Menu() {
    SceneObject* o = engine().Find(VX_MainMenuManager::kObjectName);
    return o ? o->Get<VX_MainMenuManager>() : nullptr;
  }
  bool Built() { return Menu() && Menu()->showroomBuilt(); }

  int ErrorCount() {
    int n = 0;
    for (auto& l : engine().log().lines()) n += l.level == LogLevel::Error;
    return n;
  }
  std::string LastError() {
    for (auto it = engine().log().lines().rbegin(); it != engine().log().lines().rend(); ++it)
      if (it->level == LogLevel::Error) return it->text;
    return "";
  }

  fs::path dataDir() const { return dir_ / "data"; }
  fs::path SaveFile() const { return dataDir() / "brq5m2w.dat"; }
  // The save file as the project's own reader sees it.
  nrbf::BankRecord Saved() const { return test::ReadSaveFile(SaveFile()); }

  static constexpr float kDt = 1.0f / 60;
  test::ScratchDir scratch_{"vx-scenario"};
  fs::path dir_ = scratch_.path();
  std::unique_ptr<LoopbackTimeServer> server_;
  std::unique_ptr<GameApp> app_;
};

}  // namespace vx::test
