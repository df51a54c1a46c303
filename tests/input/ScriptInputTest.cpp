/*
 * Runs text scripts against a small menu scene and checks that their tap, touch, press, drag and
 * key lines reach it, and that faulty lines are reported. Parse refuses a script with a bad time
 * outright, while faults in an action's arguments come to light when RunDue reaches the line,
 * which is then logged and counted as failed while later lines still run. A Counter component in
 * the scene records the clicks, touches and throttle that arrive.
 */
#include "app/common/Script.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "tests/graphics/ModelFixture.h"

namespace vx::test {
namespace {

using ::testing::ElementsAre;

struct Counter : Component {
  int clicks = 0;
  // A frame with a touch adds its x cut to a whole number, and a frame with throttle adds
  // "throttle"; a frame with both adds two entries in that order.
  std::vector<std::string> frames;
  void Click() { ++clicks; }
  void OnFrame() override {
    Input& in = *engine().system<Input>();
    if (in.touchCount()) frames.push_back(std::to_string(static_cast<int>(in.touch(0).position.x)));
    if (in.driving().throttle > 0) frames.push_back("throttle");
  }
  // Publishes Click under a name, which is how the Play button's onClick entry in the scene refers
  // to it.
  template <class B>
  static void Describe(B& t) {
    t.op("Click", &Counter::Click);
  }
};

class ScriptInputTest : public ModelTest {
 protected:
  ScriptInputTest() {
    // Must come before LoadScene, whose text names "Counter" as a component type.
    engine().types().AddComponent<Counter>("Counter");
    scene_ = LoadScene("Menu", R"([
      {"name": "Counter", "id": "counter", "components": [{"type": "Counter"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Play", "components": [{"type": "UiRect", "size": [200, 100]},
          {"type": "Button", "onClick": [{"target": "counter", "op": "Click"}]}]},
        {"name": "Volume", "components": [{"type": "UiRect", "position": [0, -300], "size": [400, 40]},
          {"type": "Slider"}]},
        {"name": "Dead", "components": [{"type": "UiRect", "position": [500, 300], "size": [10, 10]}, {"type": "Button"}]},
        {"name": "Badge", "components": [{"type": "UiRect", "position": [-500, 300], "size": [10, 10]}, {"type": "Button", "decorative": true}]}]}])");
  }
  // Runs the script the way the headless runner does: due actions, then the frame.
  void Run(const std::string& text, float seconds) {
    std::string error;
    ASSERT_TRUE(script_.Parse(text, error)) << error;
    // Adding 0.5 rounds to whole frames: 0.6 / 0.02 can come out a hair under 30 in floating point
    // and would otherwise be cut to 29.
    for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) {
      // Due actions go in before the frame, so that same frame already sees their input.
      script_.RunDue(engine(), engine().time().realTimeSinceLaunch());
      Frame();
    }
  }
  Counter& counter() { return *scene_->Find("Counter")->Get<Counter>(); }
  Script script_;
  Scene* scene_ = nullptr;
};

TEST_F(ScriptInputTest, TouchesAndKeysDriveTheScene) {
  Run(R"(0.0 tap 640 360
0.1 touch 1 began 10 10
0.1 touch 1 moved 20 10
0.12 touch 1 ended 20 10
0.2 press Canvas/Play
0.3 drag 440 60 840 60 0.1
0.5 key w down
0.54 key w up
)",
      0.6f);
  EXPECT_EQ(counter().clicks, 2);  // the tap and the press take the same path
  // The slider is 400 wide and centred on x 640, so the drag from 440 to 840 runs its full length
  // and leaves it at 1.
  EXPECT_FLOAT_EQ(scene_->Find("Canvas/Volume")->Get<Slider>()->value(), 1);
  auto& f = counter().frames;
  // The key is down from 0.5 s to 0.54 s, which is two frames of 0.02 s.
  EXPECT_EQ(std::count(f.begin(), f.end(), "throttle"), 2);
  // The tap is the first touch of the script; the "20" looked for below comes from touch 1 after
  // its move.
  EXPECT_EQ(f.front(), "640");
  EXPECT_TRUE(std::find(f.begin(), f.end(), "20") != f.end());
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(ScriptInputTest, MalformedInputActionsAreReported) {
  // The times are well formed, so Parse accepts the text and each line fails as it runs.
  Run(R"(0 touch 1 wiggled 1 1
0 touch one began 1 1
0 drag 1 2 3
0 key w sideways
0 tap 1 1 -2
)",
      0.1f);
  auto errors = Errors();
  ASSERT_EQ(errors.size(), 5u);
  EXPECT_EQ(errors[0],
            "script line 1 (touch): unknown phase \"wiggled\" (began, moved, ended or cancelled)");
  EXPECT_EQ(errors[1],
            "script line 2 (touch): expected \"touch <id> <began|moved|ended|cancelled> <x> <y>\"");
  EXPECT_EQ(errors[2],
            "script line 3 (drag): expected \"drag <x0> <y0> <x1> <y1> <seconds> [id]\"");
  EXPECT_EQ(errors[3], "script line 4 (key): expected \"key <name> <down|up>\"");
  EXPECT_EQ(errors[4], "script line 5 (tap): expected \"tap <x> <y> [id]\"");
  EXPECT_EQ(engine().system<Input>()->touchCount(), 0);
  EXPECT_EQ(script_.failedLines(), 5);
}

TEST_F(ScriptInputTest, PressingAButtonWithoutActionIsAFailedLine) {
  Button& dead = *scene_->Find("Canvas/Dead")->Get<Button>();
  dead.AddListener([] {}, /*feedback=*/true);  // a click sound alone is no action
  // Three reasons to fail: a listener that is mere feedback, a decorative button, and an object
  // with a slider but no button.
  Run("0 press Canvas/Dead\n0 press Canvas/Badge\n0 press Canvas/Volume\n0.1 press Canvas/Play\n",
      0.2f);
  EXPECT_THAT(Errors(),
              ElementsAre("script line 1 (press): \"Canvas/Dead\" has no action",
                          "script line 2 (press): \"Canvas/Badge\" has no action (decorative)",
                          "script line 3 (press): \"Canvas/Volume\" has no button"));
  EXPECT_EQ(script_.failedLines(), 3);
  EXPECT_EQ(counter().clicks, 1);  // the later line still ran
  // Without the feedback flag a listener counts as an action, even if its body is empty.
  dead.AddListener([] {});
  EXPECT_TRUE(dead.HasAction());
}

TEST_F(ScriptInputTest, TimesMustBePlainSeconds) {
  // Besides negatives, hexadecimal and the words for infinity and not-a-number, this covers 1e7,
  // which a double holds but the script refuses, and 1e400, which is beyond a double's range.
  for (const char* line : {"nan log x", "inf log x", "-1 log x", "1e7 log x", "0x10 log x",
                           "-nan log x", "1e400 log x"}) {
    SCOPED_TRACE(line);
    std::string error;
    EXPECT_FALSE(script_.Parse(line, error));
    EXPECT_THAT(error, ::testing::StartsWith("line 1: "));
  }
  std::string error;
  EXPECT_TRUE(script_.Parse("1000000 log last\n2.5e1 log x", error)) << error;
  // Lines run in file order, so the second line's 25 s does not bring the last time below the
  // first line's 1000000.
  EXPECT_EQ(script_.lastTime(), 1e6);
}

}  // namespace
}  // namespace vx::test
