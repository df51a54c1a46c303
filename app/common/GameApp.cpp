/*
 * Sets up the engine from the command line's options and runs the game frame by frame. Game types
 * are registered on construction, before Start loads the first scene, and script actions are added
 * before the script file is read. Each frame runs the script lines that are due and then steps the
 * engine. A headless run repeats this with a fixed step and turns the outcome into an exit code.
 */
#include "app/common/GameApp.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "app/common/DrivingActions.h"
#include "app/common/MissionActions.h"
#include "core/GameTypes.h"
#include "engine/core/DataFolder.h"
#include "engine/core/SceneManager.h"
#include "platform/time/TimeClient.h"

namespace vx {
namespace {

// "%g" drops trailing zeros, so a limit of 1 reads "1" in an error text and not "1.000000".
std::string Decimal(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

}  // namespace

GameApp::GameApp(const AppOptions& options) : options_(options) {
  EngineOptions eo;
  eo.contentDir = ResolveContentFolder(options.contentDir);
  eo.dataDir = ResolveDataFolder(options.dataDir);
  eo.logEcho = options.logEcho;
  eo.waitForLoader = options.waitForLoader;
  eo.wallClock = options.wallClock;
  std::error_code ec;
  // Made before the engine is given the folder; the error_code overload reports a failure without
  // throwing.
  std::filesystem::create_directories(eo.dataDir, ec);
  engine_ = std::make_unique<Engine>(eo);
  engine_->log().Info("content: " + eo.contentDir.string() + "; data: " + eo.dataDir.string());
  RegisterGameTypes(*engine_);
  AddDrivingActions(script_);
  AddMissionActions(script_);
  if (options.networkTime) {
    auto loaded = LoadTimeSettings(eo.dataDir, options.timeArgs);
    // Faulty time settings are logged and the run goes on with the settings that were loaded.
    for (const auto& w : loaded.warnings) engine_->log().Error("time settings: " + w);
    engine_->AddSystem<TimeClient>(loaded.settings);
  }
}

GameApp::~GameApp() = default;

bool GameApp::Start() {
  // The script is read before any scene is asked for, so an unreadable one ends the start early.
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
  // A script line that asks to quit takes effect at once: the engine does not step in that frame.
  if (!script_.quitRequested()) engine_->Step(dt);
}

int GameApp::RunHeadless(const std::function<void()>& beforeFrame) {
  if (!Start()) return 1;
  // Null when the network time client was switched off in the options.
  if (auto* time = engine_->system<TimeClient>()) time->SetPaceToRealTime(true);
  const float dt = options_.dt;
  // Without --seconds a scripted run lasts until a second after its last line has run (awaits
  // may make that later than the times say), an unscripted one ten seconds.
  const bool toScriptEnd = options_.seconds <= 0 && !options_.scriptFile.empty();
  // A given --seconds wins over both defaults, even when a script is present.
  const double limit = options_.seconds > 0 ? options_.seconds
                       : toScriptEnd        ? Script::kMaxSeconds
                                            : 10;
  // Rounded, not truncated: 1/60 as a float is slightly too large, so 10 seconds divide to just
  // under 600 and truncation would lose a frame.
  const long long frames = std::llround(limit / dt);
  long long endFrame = frames;
  for (long long i = 0; i < endFrame && !quitRequested(); ++i) {
    if (beforeFrame) beforeFrame();
    Frame(dt);
    // The comparison with `frames` lets the end be set once; otherwise each later frame would push
    // it back. A script finishing in frame i = 119 at 60 frames a second ends the run after 180
    // frames, or at the limit if that comes first.
    if (toScriptEnd && endFrame == frames && script_.finished())
      endFrame = std::min(frames, i + 1 + std::llround(1 / dt));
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
  // Plain decimal seconds in [low, high]; from_chars alone would take "nan" and "inf".
  auto seconds = [&](const std::string& flag, const std::string& text, double low, double high,
                     bool lowOpen, double& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The end pointer test refuses trailing text such as "5s". `lowOpen` shuts out the lower bound
    // itself, which --dt needs because the frame count is divided by it.
    if (ec != std::errc() || p != text.data() + text.size() || !std::isfinite(out) || out < low ||
        (lowOpen && out == low) || out > high) {
      error = flag + " needs a number of seconds " + (lowOpen ? "above " : "from ") + Decimal(low) +
              " up to " + Decimal(high) + ", not \"" + text + "\"";
      return false;
    }
    return true;
  };
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Parsing goes on after this flag, so a bad flag later on the line is still an error.
    if (a == "--help" || a == "-h") {
      o.showHelp = true;
      continue;
    }
    if (a == "--version") {
      o.showVersion = true;
      continue;
    }
    // "--flag value" and, for the time flags, "--flag=value".
    std::string value;
    const auto eq = a.find('=');
    // Only time flags may be joined by "="; "--data=x" stays whole and is refused as unknown.
    const bool joined = a.starts_with("--time-") && eq != std::string::npos;
    const std::string flag = joined ? a.substr(0, eq) : a;
    const bool known = flag == "--data" || flag == "--content" || flag == "--script" ||
                       flag == "--seconds" || flag == "--dt" || IsTimeFlag(flag);
    if (!known) {
      error = "unknown flag " + a;
      return false;
    }
    if (joined) {
      value = a.substr(eq + 1);
    } else if (i + 1 < argc) {
      // The next word is taken as the value whatever it looks like, even when it starts with "--".
      value = argv[++i];
    } else {
      error = a + " needs a value";
      return false;
    }
    if ((flag == "--data" || flag == "--content" || flag == "--script") && value.empty()) {
      error = flag + " needs a folder or file, not an empty name";
      return false;
    }
    if (flag == "--data") {
      o.dataDir = value;
    } else if (flag == "--content") {
      o.contentDir = value;
    } else if (flag == "--script") {
      std::error_code ec;
      // Only a folder is refused here; a missing file passes and is left to the script's LoadFile
      // in Start.
      if (std::filesystem::is_directory(value, ec)) {
        error = "--script " + value + " is a folder, not a script file";
        return false;
      }
      o.scriptFile = value;
    } else if (flag == "--seconds") {
      if (!seconds(flag, value, 0, Script::kMaxSeconds, false, o.seconds)) return false;
    } else if (flag == "--dt") {
      double dt = 0;
      if (!seconds(flag, value, 0, 1, true, dt)) return false;
      o.dt = static_cast<float>(dt);
    } else {
      if (auto problem = TimeFlagProblem(flag, value); !problem.empty()) {
        error = problem;
        return false;
      }
      // Stored as two entries whichever form was typed, so the reader of timeArgs meets a single
      // layout.
      o.timeArgs.push_back(flag);
      o.timeArgs.push_back(value);
    }
  }
  return true;
}

}  // namespace vx
