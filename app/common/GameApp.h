#pragma once
// One run of the game: an engine with the game's types, the build list, scene 0 on the first
// frame, and an optional script of timed actions.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/common/Script.h"
#include "engine/core/Engine.h"

namespace vx {

struct AppOptions {
  std::string dataDir;     // empty: the usual persistent data folder
  std::string contentDir;  // empty: the content this build was made from
  std::string scriptFile;
  double seconds = 0;  // 0: until the script quits (or for ever in a window)
  float dt = 1.0f / 60.0f;
  std::FILE* logEcho = nullptr;
  bool waitForLoader = true;
  bool wallClock = false;  // a window: real time is the wall clock's
  // Settings of the network time client: --time-endpoint, --time-ca and the time-outs, passed
  // through as given.
  std::vector<std::string> timeArgs;
  bool networkTime = true;   // false: no time client at all (no time ever arrives)
  bool showHelp = false;     // --help or -h: print the usage and exit 0
  bool showVersion = false;  // --version
};

// The version of this build, as --version prints it.
inline constexpr const char* kVersion = VX_VERSION;

class GameApp {
 public:
  explicit GameApp(const AppOptions& options);
  ~GameApp();

  Engine& engine() { return *engine_; }
  Script& script() { return script_; }
  // Loads the build list and asks for scene 0; false when the content is missing.
  bool Start();
  // One frame: due script actions, then the engine's frame.
  void Frame(float dt);
  bool quitRequested() const { return script_.quitRequested(); }
  // Runs headless frames of options.dt until the time or the script ends. Returns the exit code:
  // 0, or 1 when the content is missing or any script line failed.
  // `beforeFrame`, when given, runs before every frame (an offscreen front end tells the engine
  // its screen size there).
  int RunHeadless(const std::function<void()>& beforeFrame = {});
  // At the end of a run: true (with an error line saying how many) when script lines failed.
  bool ScriptFailed();

 private:
  AppOptions options_;
  std::unique_ptr<Engine> engine_;
  Script script_;
};

// Parses the flags shared by the apps. False (with `error`) on an unknown flag, a flag without
// its value, a number that is NaN, infinite or out of range, an empty folder or file name, or a
// script that is a folder; the caller prints the usage and exits 2.
bool ParseAppFlags(int argc, char** argv, AppOptions& options, std::string& error);

}  // namespace vx
