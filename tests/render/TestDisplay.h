#pragma once
// A display for the renderer's tests. Each test process starts its own Xvfb (on a display
// number the server picks itself, so parallel runs never collide) and points DISPLAY at it.
// Without Xvfb it uses the display it was given, and without that SDL's offscreen driver.
#include <string>

namespace vx::test {

class TestDisplay {
 public:
  // Starts (once a process) the display; empty when usable, else the reason to skip.
  static std::string Ensure();
  // What the tests ended up on: "Xvfb :N", "DISPLAY :0" or "offscreen".
  static const std::string& description();
  // True on a display server (Xvfb or the given one); false on the offscreen driver, where
  // windows must be hidden.
  static bool hasServer();
  static void Shutdown();
};

}  // namespace vx::test
