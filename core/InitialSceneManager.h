#pragma once
// The boot scene's one component: makes sure a split build's expansion file is there and open,
// shows the splash for three seconds and hands over to the garage through the loading screen.
// It never touches the profile.
#include <optional>
#include <string>

#include "engine/content/TypeRegistry.h"

namespace vx {

class InitialSceneManager : public Component {
 public:
  bool splitBinary = false;            // the build keeps its assets in an expansion file
  std::optional<std::string> expPath;  // the expansion folder, once asked for
  bool downloadStarted = false;        // the file has been handed over for opening

  static constexpr double kSplashSeconds = 3;
  static constexpr double kPollSeconds = 0.5;
  // A file that cannot be opened may be mid-copy or replaced by the player; try it again.
  static constexpr double kOpenRetrySeconds = 5;

  // The one-line message the boot stopped with; empty while all goes well.
  const std::string& message() const { return message_; }

  void OnFirstFrame() override;
  // The message, as one line at the top-left corner of the screen.
  void OnImmediateDraw() override;

  template <class B>
  static void Describe(B& t) {
    t.field("splitBinary", &InitialSceneManager::splitBinary);
  }

 private:
  void ManageOBB();
  Task GetStarted();
  Task loadLevel();
  void ShowMessage(std::string text);

  std::string message_;
};

}  // namespace vx
