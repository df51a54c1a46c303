#pragma once
// A headless engine over the real content, with the game's types, for the garage camera and the
// touch components. Fingers are fed through the engine's input between frames.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/GameTypes.h"
#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace vx::test {

inline constexpr float kDt = 1.0f / 60;

// Signed difference b - a of two angles in degrees, in (-180, 180].
inline float AngleStep(float a, float b) {
  float d = std::fmod(b - a + 540.0f, 360.0f) - 180.0f;
  return d == -180.0f ? 180.0f : d;
}
// An angle read back in [0, 360) as the signed angle it stands for.
inline float Signed(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }

class CameraTest : public ::testing::Test {
 protected:
  CameraTest() : engine_(EngineOptions{VX_CONTENT_DIR, "/tmp/vx-cameras-data", nullptr}) {
    RegisterGameTypes(engine_);
  }

  SceneObject& Copy(const std::string& templatePath) {
    auto t = engine_.resources().Load<Template>(templatePath);
    EXPECT_TRUE(t) << templatePath;
    return *engine_.Copy(*t);
  }
  template <class T>
  T& Attach(SceneObject& o, std::unique_ptr<T> c = std::make_unique<T>()) {
    return static_cast<T&>(o.Add(std::move(c), Component::CallsOf<T>()));
  }
  void Frame() { engine_.Step(kDt); }
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds / kDt)); ++i) Frame();
  }
  Input& input() { return Input::Of(engine_); }
  int LinesContaining(const std::string& part) {
    int n = 0;
    for (const auto& l : engine_.log().lines()) n += l.text.find(part) != std::string::npos;
    return n;
  }
  int Errors() {
    int n = 0;
    for (const auto& l : engine_.log().lines()) n += l.level == LogLevel::Error;
    return n;
  }

  Engine engine_;
};

}  // namespace vx::test
