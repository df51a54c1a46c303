// The window's events as the engine's input: the mouse as pointer 0 in drawable pixels from the
// bottom-left corner, fingers as pointers 1 and up, keys by name with the driving axes they
// make, controller sticks and buttons, focus loss letting go of everything, and the close
// button ending the loop.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <filesystem>

#include "TestDisplay.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "render/FrontEnd.h"
#include "render/InputFeeder.h"
#include "tests/support/TestSupport.h"

namespace vx::test {
namespace {

class InputFeedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = test::FreshTempDir("vx-input-test");
    engine_ = std::make_unique<Engine>(EngineOptions{root_, root_ / "data", nullptr});
    // A window of 640 x 360 units drawn on 1280 x 720 pixels, as on a high-density screen.
    feeder_.SetGeometry(640, 360, 1280, 720);
  }
  void TearDown() override {
    engine_.reset();
    std::filesystem::remove_all(root_);
  }
  Input& input() { return Input::Of(*engine_); }
  void Feed(SDL_Event e) { feeder_.Handle(e, input()); }
  void Frame() { engine_->Step(1.0f / 60); }
  static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
      e.motion.which = which;
    } else {
      e.button.x = x;
      e.button.y = y;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.which = which;
    }
    return e;
  }
  static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  static SDL_Event Key(Uint32 type, SDL_Keycode k, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    e.key.repeat = repeat;
    return e;
  }

  std::filesystem::path root_;
  std::unique_ptr<Engine> engine_;
  InputFeeder feeder_;
};

TEST_F(InputFeedTest, MouseIsPointerZeroInPixelsFromTheBottomLeft) {
  Feed(Mouse(SDL_MOUSEBUTTONDOWN, 100, 60));
  Frame();
  ASSERT_EQ(input().touchCount(), 1);
  EXPECT_EQ(input().touch(0).id, 0);
  EXPECT_EQ(input().touch(0).phase, TouchPhase::Began);
  EXPECT_EQ(input().touch(0).position, (Vec2{200, 600}));

  Feed(Mouse(SDL_MOUSEMOTION, 110, 60));
  Frame();
  EXPECT_EQ(input().touch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(input().touch(0).delta, (Vec2{20, 0}));

  Feed(Mouse(SDL_MOUSEBUTTONUP, 110, 60));
  Frame();
  EXPECT_EQ(input().touch(0).phase, TouchPhase::Ended);
  Frame();
  EXPECT_EQ(input().touchCount(), 0);

  // Moving without a button held is no touch, and the mouse events a touch screen makes up
  // are left out (its fingers come on their own).
  Feed(Mouse(SDL_MOUSEMOTION, 50, 50));
  Feed(Mouse(SDL_MOUSEBUTTONDOWN, 50, 50, SDL_TOUCH_MOUSEID));
  Frame();
  EXPECT_EQ(input().touchCount(), 0);
}

TEST_F(InputFeedTest, FingersArePointersFromOneUp) {
  Feed(Finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f));
  Feed(Finger(SDL_FINGERDOWN, 91, 0.75f, 0.0f));
  Frame();
  ASSERT_EQ(input().touchCount(), 2);
  EXPECT_EQ(input().touch(0).id, 1);
  EXPECT_EQ(input().touch(0).position, (Vec2{320, 360}));
  EXPECT_EQ(input().touch(1).id, 2);
  EXPECT_EQ(input().touch(1).position, (Vec2{960, 720}));

  // The first finger lifts; a new one takes the free number.
  Feed(Finger(SDL_FINGERUP, 77, 0.25f, 0.5f));
  Frame();
  Feed(Finger(SDL_FINGERDOWN, 12, 0.5f, 0.5f));
  Frame();
  ASSERT_EQ(input().touchCount(), 2);
  EXPECT_EQ(input().touch(0).id, 2);
  EXPECT_EQ(input().touch(1).id, 1);
  EXPECT_EQ(feeder_.fingersDown(), 2);
}

TEST_F(InputFeedTest, KeysAndControllerMakeTheDrivingAxes) {
  struct Case {
    const char* what;
    std::vector<SDL_Keycode> keys;
    float throttle, brake, steering;
    bool handbrake;
  } cases[] = {
      {"arrows", {SDLK_UP, SDLK_LEFT}, 1, 0, -1, false},
      {"wasd", {SDLK_s, SDLK_d}, 0, 1, 1, false},
      {"space is the handbrake", {SDLK_SPACE}, 0, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (SDL_Keycode k : c.keys) Feed(Key(SDL_KEYDOWN, k));
    Frame();
    DrivingAxes d = input().driving();
    EXPECT_EQ(d.throttle, c.throttle);
    EXPECT_EQ(d.brake, c.brake);
    EXPECT_EQ(d.steering, c.steering);
    EXPECT_EQ(d.handbrake, c.handbrake);
    for (SDL_Keycode k : c.keys) Feed(Key(SDL_KEYUP, k));
    Frame();
  }

  // Escape is a key like any other: the content's back action reads it once per press, and a
  // held key's repeats are not new presses.
  Feed(Key(SDL_KEYDOWN, SDLK_ESCAPE));
  Frame();
  EXPECT_TRUE(input().WasKeyPressed("escape"));
  Feed(Key(SDL_KEYDOWN, SDLK_ESCAPE, true));
  Frame();
  EXPECT_FALSE(input().WasKeyPressed("escape"));
  EXPECT_TRUE(input().IsKeyHeld("escape"));

  SDL_Event axis{};
  axis.type = SDL_CONTROLLERAXISMOTION;
  axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
  axis.caxis.value = -32768;
  Feed(axis);
  axis.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
  axis.caxis.value = 32767;
  Feed(axis);
  axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
  axis.caxis.value = -32767;  // pushed up
  Feed(axis);
  SDL_Event button{};
  button.type = SDL_CONTROLLERBUTTONDOWN;
  button.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  Feed(button);
  Frame();
  DrivingAxes d = input().driving();
  EXPECT_EQ(d.steering, -1);
  EXPECT_EQ(d.throttle, 1);
  EXPECT_TRUE(d.handbrake);
  EXPECT_GT(input().gamepadAxis(GamepadAxis::LeftY), 0.99f);
  EXPECT_TRUE(input().gamepadButton("a"));
}

TEST_F(InputFeedTest, FocusLossLetsGoOfEverything) {
  Feed(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
  Feed(Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f));
  Feed(Key(SDL_KEYDOWN, SDLK_UP));
  Frame();
  feeder_.ReleaseAll(input());
  Frame();
  ASSERT_EQ(input().touchCount(), 2);
  EXPECT_EQ(input().touch(0).phase, TouchPhase::Cancelled);
  EXPECT_EQ(input().touch(1).phase, TouchPhase::Cancelled);
  EXPECT_FALSE(input().IsKeyHeld("up"));
  EXPECT_EQ(feeder_.fingersDown(), 0);
}

TEST_F(InputFeedTest, TheCloseButtonEndsTheLoop) {
  std::string why = TestDisplay::Ensure();
  if (!why.empty()) GTEST_SKIP() << why;
  FrontEndOptions o;
  o.window.width = 320;
  o.window.height = 180;
  o.audio = false;
  o.window.hidden = !TestDisplay::hasServer();
  std::string error;
  auto front = FrontEnd::Open(o, *engine_, error);
  ASSERT_TRUE(front) << error;
  EXPECT_TRUE(front->PollEvents(*engine_));
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_FALSE(front->PollEvents(*engine_));
  EXPECT_TRUE(front->closeRequested());
}

}  // namespace
}  // namespace vx::test
