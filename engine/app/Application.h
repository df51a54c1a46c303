#pragma once
// What the game asks about the program it runs in: the platform, the screen, the persistent
// data folder, and opening a web address in the system browser.
//
// Web addresses: only http and https addresses are opened, by starting the desktop's opener
// ("xdg-open <address>") as a process with an argument vector, never through a shell. The start
// returns at once; the finished opener is collected at a later frame. Tests put their own
// launcher in, so no browser opens.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/math/Vec.h"

namespace vx {

class Application : public EngineSystem {
 public:
  // Starts `argv` (argv[0] is the program, looked up on the PATH); false with `error` filled
  // when it could not be started.
  using Launcher = std::function<bool(const std::vector<std::string>& argv, std::string& error)>;

  explicit Application(Engine& engine);
  ~Application() override;

  bool IsAndroid() const { return false; }
  // The screen (or window) in pixels; the front end keeps it current. Headless: 1280 x 720.
  int screenWidth() const { return width_; }
  int screenHeight() const { return height_; }
  Vec2 screenSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  void SetScreenSize(int width, int height);
  const std::filesystem::path& persistentDataFolder() const;

  // False (with an error line) when the address is refused or the opener could not start.
  bool OpenUrl(std::string_view address);
  void SetLauncher(Launcher launcher) { launcher_ = std::move(launcher); }
  // An http or https address with a host and no spaces or control characters.
  static bool IsWebAddress(std::string_view address);

  void BeginFrame(Engine&) override;

  static Application& Of(Engine& engine);

 private:
  bool Spawn(const std::vector<std::string>& argv, std::string& error);

  Engine& engine_;
  int width_ = 1280, height_ = 720;
  Launcher launcher_;
  std::vector<int> children_;  // openers started and not yet collected
};

}  // namespace vx
