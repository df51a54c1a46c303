#include "app/common/GameApp.h"

#include <charconv>
#include <cmath>

#include "core/GameTypes.h"
#include "engine/core/DataFolder.h"
#include "engine/core/SceneManager.h"
#include "platform/time/TimeClient.h"

namespace vx {

GameApp::GameApp(const AppOptions& options) : options_(options) {
  EngineOptions eo;
  eo.contentDir = ResolveContentFolder(options.contentDir);
  eo.dataDir = ResolveDataFolder(options.dataDir);
  eo.logEcho = options.logEcho;
  eo.waitForLoader = options.waitForLoader;
  std::error_code ec;
  std::filesystem::create_directories(eo.dataDir, ec);
  engine_ = std::make_unique<Engine>(eo);
  RegisterGameTypes(*engine_);
  if (options.networkTime) {
    auto loaded = LoadTimeSettings(eo.dataDir, options.timeArgs);
    for (const auto& w : loaded.warnings) engine_->log().Error("time settings: " + w);
    engine_->AddSystem<TimeClient>(loaded.settings);
  }
}

GameApp::~GameApp() = default;

bool GameApp::Start() {
  if (!options_.scriptFile.empty()) {
    std::string error;
    if (!script_.LoadFile(options_.scriptFile, error)) {
      engine_->log().Error("script: " + error);
      return false;
    }
  }
  if (!engine_->scenes().LoadBuildList() || engine_->scenes().buildCount() == 0) return false;
  engine_->scenes().Load(0);
  return true;
}

void GameApp::Frame(float dt) {
  script_.RunDue(*engine_, engine_->time().realTimeSinceLaunch());
  if (!script_.quitRequested()) engine_->Step(dt);
}

int GameApp::RunHeadless(const std::function<void()>& beforeFrame) {
  if (!Start()) return 1;
  if (auto* time = engine_->system<TimeClient>()) time->SetPaceToRealTime(true);
  const float dt = options_.dt;
  double limit = options_.seconds;
  if (limit <= 0 && options_.scriptFile.empty()) limit = 10;
  if (limit <= 0) limit = script_.lastTime() + 1;
  long long frames = std::llround(limit / dt);
  for (long long i = 0; i < frames && !quitRequested(); ++i) {
    if (beforeFrame) beforeFrame();
    Frame(dt);
  }
  return ScriptFailed() ? 1 : 0;
}

bool GameApp::ScriptFailed() {
  const int failed = script_.failedLines();
  if (failed == 0) return false;
  engine_->log().Error("script: " + std::to_string(failed) + (failed == 1 ? " line" : " lines") +
                       " failed");
  return true;
}

bool ParseAppFlags(int argc, char** argv, AppOptions& o, std::string& error) {
  auto number = [&](const std::string& flag, const char* text, double& out) {
    std::string_view s(text);
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    if (ec != std::errc() || p != s.data() + s.size() || out < 0) {
      error = flag + " needs a number";
      return false;
    }
    return true;
  };
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    bool hasValue = i + 1 < argc;
    if ((a == "--data" || a == "--content" || a == "--script" || a == "--seconds" || a == "--dt") &&
        !hasValue) {
      error = a + " needs a value";
      return false;
    }
    if (a == "--data") {
      o.dataDir = argv[++i];
    } else if (a == "--content") {
      o.contentDir = argv[++i];
    } else if (a == "--script") {
      o.scriptFile = argv[++i];
    } else if (a == "--seconds") {
      if (!number(a, argv[++i], o.seconds)) return false;
    } else if (a == "--dt") {
      double dt = 0;
      if (!number(a, argv[++i], dt) || dt <= 0 || dt > 1) {
        error = "--dt needs a frame step in (0, 1] seconds";
        return false;
      }
      o.dt = static_cast<float>(dt);
    } else if (a.starts_with("--time-")) {
      o.timeArgs.push_back(a);
      if (a.find('=') == std::string::npos) {
        if (!hasValue) {
          error = a + " needs a value";
          return false;
        }
        o.timeArgs.push_back(argv[++i]);
      }
    } else {
      error = "unknown flag " + a;
      return false;
    }
  }
  return true;
}

}  // namespace vx
