/*
 * Feeds pointer, key and gamepad events straight into the engine's input system and checks what
 * the next frame reports: touch phases and deltas, driving axes, key edges, and who receives a
 * press. Events sent between frames show in the queries after the next Frame(), so the tests send,
 * step and then read. Scenes loaded from JSON text supply the buttons and key bindings that the
 * input has to reach, and listeners on those buttons count what arrived.
 */
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "tests/graphics/ModelFixture.h"

namespace vx::test {
namespace {

using ::testing::ElementsAre;

// Writes the touches in list order as id:phase pairs, or "-" when there are none, so a single
// string comparison checks ids, phases, order and count together.
std::string Phases(const Input& in) {
  // Indexed by the number behind the touch's phase, so the order must follow the enum's.
  static const char* names[] = {"began", "moved", "stationary", "ended", "cancelled"};
  std::string out;
  for (const Touch& t : in.touches()) {
    if (!out.empty()) out += " ";
    out += std::to_string(t.id) + ":" + names[static_cast<int>(t.phase)];
  }
  return out.empty() ? "-" : out;
}

class InputTest : public ModelTest {
 protected:
  Input& in() { return *engine().system<Input>(); }
};

TEST_F(InputTest, PointerEventsBecomeAFramesTouchList) {
  in().PointerDown(1, {100, 100});
  Frame();
  EXPECT_EQ(Phases(in()), "1:began");
  in().PointerMove(1, {110, 95});
  in().PointerDown(2, {500, 500});
  Frame();
  EXPECT_EQ(Phases(in()), "1:moved 2:began");
  // Measured from the position the previous frame reported: 110 - 100 = 10 and 95 - 100 = -5.
  EXPECT_EQ(in().touch(0).delta, Vec2(10, -5));
  EXPECT_EQ(in().touch(0).position, Vec2(110, 95));
  Frame();
  // Neither pointer sent an event since the last frame, so "began" and "moved" both give way to
  // "stationary" and the delta returns to zero.
  EXPECT_EQ(Phases(in()), "1:stationary 2:stationary");
  EXPECT_EQ(in().touch(0).delta, Vec2(0, 0));
  in().PointerUp(1, {120, 95});
  in().PointerCancel(2);
  Frame();
  EXPECT_EQ(Phases(in()), "1:ended 2:cancelled");
  // The lift carries movement of its own: 120 - 110 = 10, though the phase is "ended" and not
  // "moved".
  EXPECT_EQ(in().touch(0).delta, Vec2(10, 0));
  Frame();
  // An ended or cancelled touch stays listed for one frame and is then dropped.
  EXPECT_EQ(Phases(in()), "-");

  // Down and up between two frames: the press is still seen, and ends a frame later.
  in().PointerDown(0, {1, 1});
  in().PointerUp(0, {1, 1});
  Frame();
  EXPECT_EQ(Phases(in()), "0:began");
  Frame();
  EXPECT_EQ(Phases(in()), "0:ended");

  // A scripted drag: down, moving each frame, lifted at its end.
  in().Drag(3, {0, 0}, {100, 0}, 0.1f);
  // Takes the x of each frame that has a touch. At 0.02 s a frame the 0.1 s drag gives 0, 20, 40,
  // 60, 80 and 100; the seventh frame has no touch, hence six samples.
  std::vector<float> xs;
  for (int i = 0; i < 7; ++i) {
    Frame();
    if (in().touchCount()) xs.push_back(in().touch(0).position.x);
  }
  EXPECT_EQ(Phases(in()), "-");
  ASSERT_EQ(xs.size(), 6u);
  EXPECT_FLOAT_EQ(xs.front(), 0);
  EXPECT_FLOAT_EQ(xs.back(), 100);
  EXPECT_NEAR(xs[2], 40, 1e-3);
}

TEST_F(InputTest, KeysAndGamepadMakeTheDrivingAxes) {
  struct Case {
    std::vector<const char*> keys;
    float leftX, rightTrigger;
    bool southButton;
    float throttle, brake, steering;
    bool handbrake;
  };
  // Opposite steering keys cancel to 0. The trigger's value becomes the throttle as it is, and the
  // gamepad's "a" button pulls the handbrake as space does, while the key "a" steers left.
  const Case cases[] = {
      {{}, 0, 0, false, 0, 0, 0, false},
      {{"Up"}, 0, 0, false, 1, 0, 0, false},
      {{"w", "a"}, 0, 0, false, 1, 0, -1, false},
      {{"down", "right", "space"}, 0, 0, false, 0, 1, 1, true},
      {{"left", "right"}, 0, 0, false, 0, 0, 0, false},
      {{}, 0.1f, 0.5f, true, 0.5f, 0, 0, true},  // inside the stick's dead zone
      {{}, -1, 0, false, 0, 0, -1, false},
      {{"d"}, 1, 0, false, 0, 0, 1, false},  // keys and stick together stay within 1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.keys) + " stick " + std::to_string(c.leftX));
    // Keys stay down over the frame that is read, then go up with a frame of their own, so the
    // next row starts with none held. The gamepad needs no such release because each row sets all
    // three of its values.
    for (const char* k : c.keys) in().KeyDown(k);
    in().SetGamepadAxis(GamepadAxis::LeftX, c.leftX);
    in().SetGamepadAxis(GamepadAxis::RightTrigger, c.rightTrigger);
    in().SetGamepadButton("a", c.southButton);
    Frame();
    DrivingAxes d = in().driving();
    EXPECT_FLOAT_EQ(d.throttle, c.throttle);
    EXPECT_FLOAT_EQ(d.brake, c.brake);
    EXPECT_FLOAT_EQ(d.steering, c.steering);
    EXPECT_EQ(d.handbrake, c.handbrake);
    for (const char* k : c.keys) in().KeyUp(k);
    Frame();
  }
  in().KeyDown("escape");
  Frame();
  // Key names match whatever their case: sent as "escape", asked for as "Escape".
  EXPECT_TRUE(in().WasKeyPressed("Escape"));
  EXPECT_TRUE(in().IsKeyHeld("escape"));
  Frame();
  // The press is reported for the frame of the change, while held lasts until the key goes up.
  EXPECT_FALSE(in().WasKeyPressed("escape"));
  in().KeyUp("escape");
  Frame();
  EXPECT_TRUE(in().WasKeyReleased("escape"));
  EXPECT_FALSE(in().IsKeyHeld("escape"));
}

// Counts the presses its object receives. The counter belongs to the test, and the pointer must be
// set before a press arrives.
struct Pressable : Component {
  int* presses = nullptr;
  void OnPointerPressed() override { ++*presses; }
};

TEST_F(InputTest, PressesGoToTheInterfaceFirstThenToTheObjectHit) {
  Scene* s = LoadScene("World", R"([
    {"name": "Crate"},
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Pause", "components": [{"type": "UiRect", "position": [-590, 310]},
                                      {"type": "Button"}]}]}])");
  ASSERT_NE(s, nullptr);
  int presses = 0, clicks = 0;
  SceneObject* crate = s->Find("Crate");
  crate->Add<Pressable>().presses = &presses;
  s->Find("Canvas/Pause")->Get<Button>()->AddListener([&] { ++clicks; });
  std::vector<Vec2> asked;
  // Hits the crate wherever it is asked, so the points in asked show which presses got past the
  // interface.
  in().SetPointerRaycast([&](Vec2 p) {
    asked.push_back(p);
    return crate;
  });
  // The canvas origin lies at screen point (640, 360), so the button at (-590, 310) is under (50,
  // 670). The second point is the origin itself, with no interface there.
  for (Vec2 p : {Vec2{50, 670}, Vec2{640, 360}}) {
    in().PointerDown(0, p);
    in().PointerUp(0, p);
    // Down and up sent together need two frames, one for "began" and one for "ended".
    Frames(2);
  }
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(presses, 1);
  EXPECT_THAT(asked, ElementsAre(Vec2(640, 360)));
  // The raycast still returns the crate, but a hidden object is not told of the press.
  crate->Hide();
  in().PointerDown(0, {640, 360});
  Frame();
  EXPECT_EQ(presses, 1);
}

}  // namespace
}  // namespace vx::test

namespace vx::test {
namespace {

TEST_F(InputTest, AKeyBindingRunsItsCallsOnceEachTimeTheKeyGoesDown) {
  // The binding finds its target by id, and the button's Press op runs its listeners, so clicks
  // counts how often the binding fired.
  Scene* s = LoadScene("Keys", R"([
    {"name": "Back", "id": "back", "components": [{"type": "Button"}]},
    {"name": "Keys", "components": [{"type": "KeyBinding", "key": "escape",
      "onPressed": [{"target": "back", "op": "Press"}]}]}])");
  ASSERT_NE(s, nullptr);
  int clicks = 0;
  s->Find("Back")->Get<Button>()->AddListener([&] { ++clicks; });
  in().KeyDown("escape");
  Frames(3);  // held: one call only
  in().KeyUp("escape");
  Frame();
  EXPECT_EQ(clicks, 1);
  in().KeyDown("escape");
  Frame();
  EXPECT_EQ(clicks, 2);
  // A hidden object's binding does not fire. The key is released first so that the KeyDown below
  // is a fresh press.
  s->Find("Keys")->Hide();
  in().KeyUp("escape");
  Frame();
  in().KeyDown("escape");
  Frame();
  EXPECT_EQ(clicks, 2);
}

}  // namespace
}  // namespace vx::test

namespace vx::test {
namespace {

// An overlay's binding covers the screen's binding of the same key beneath it, in whichever
// order the two were made, also on the frame the overlay closes itself with that very key.
TEST_F(InputTest, AKeyGoesToTheTopMostBindingOfItOnly) {
  const std::string screen = R"(
    {"name": "Screen", "components": [{"type": "Canvas", "sortOrder": 0},
      {"type": "KeyBinding", "key": "escape", "onPressed": [{"target": "back", "op": "Press"}]}]})";
  // The higher sortOrder puts this canvas on top. The key is spelled "Escape" here and "escape" on
  // the screen, and both count as the same key.
  const std::string overlay = R"(
    {"name": "Overlay", "components": [{"type": "Canvas", "sortOrder": 10},
      {"type": "KeyBinding", "key": "Escape", "onPressed": [{"target": "close", "op": "Press"}]}]})";
  const std::string buttons = R"(
    {"name": "Back", "id": "back", "components": [{"type": "Button"}]},
    {"name": "Close", "id": "close", "components": [{"type": "Button"}]})";
  for (bool overlayFirst : {true, false}) {
    SCOPED_TRACE(overlayFirst ? "overlay made first" : "screen made first");
    Scene* s = LoadScene(overlayFirst ? "OverlayFirst" : "ScreenFirst",
                         "[" + buttons + "," + (overlayFirst ? overlay : screen) + "," +
                             (overlayFirst ? screen : overlay) + "]");
    ASSERT_NE(s, nullptr);
    int backs = 0, closes = 0;
    s->Find("Back")->Get<Button>()->AddListener([&] { ++backs; });
    s->Find("Close")->Get<Button>()->AddListener([&] {
      ++closes;
      s->Find("Overlay")->Hide();
    });
    // The first press closes the overlay, the second reaches the screen. If the first also went
    // through to the screen, backs would end at 2.
    for (int press = 0; press < 2; ++press) {
      in().KeyDown("escape");
      Frame();
      in().KeyUp("escape");
      Frame();
    }
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(backs, 1) << "the second press, with the overlay gone";
  }
}

}  // namespace
}  // namespace vx::test
