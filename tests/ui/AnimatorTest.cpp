/*
 * Each test writes an animation state file, loads a scene whose object plays it, steps frames and
 * reads back the animated transform, image or group. Load must run first in the fixture's tests,
 * since it sets the scene that Scale and the lookups use. Parameters set from code take effect
 * when a later frame evaluates the transitions. A default frame is 0.02 s, so the frame counts
 * below are durations: 25 frames are half a second.
 */
#include "engine/animation/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiGroup.h"
#include "tests/graphics/ModelFixture.h"

namespace vx::test {
namespace {

using ::testing::HasSubstr;

class AnimatorTest : public ModelTest {
 protected:
  // The states file is written before the scene that refers to it is loaded. The components text
  // is pasted in front of the Animator entry, so it must end with a comma when it is not empty.
  // The returned animator belongs to the scene.
  Animator& Load(const std::string& name, const std::string& states,
                 const std::string& components = "", const std::string& children = "[]") {
    Write("Resources/Anim/" + name + ".json", states);
    scene_ = LoadScene(name, R"([{"name": "Rig", "components": [)" + components +
                                 R"({"type": "Animator", "states": "Anim/)" + name +
                                 R"("}], "children": )" + children + "}]");
    // Fatal assertions work only in functions returning void, so this is an EXPECT. The streamed
    // front() is evaluated only on failure, when the list has an entry.
    EXPECT_TRUE(Errors().empty()) << Errors().front();
    return *scene_->Find("Rig")->Get<Animator>();
  }
  Vec3 Scale() { return scene_->Find("Rig")->transform().localScale(); }
  Scene* scene_ = nullptr;
};

// The counters' bounce: the popup disables the animator and sets "Jump"; the bounce plays when
// the popup closes and enables it again.
TEST_F(AnimatorTest, TriggerWaitsWhileDisabledAndPlaysOnceEnabled) {
  auto& anim = Load("Counter", R"({"type": "AnimationStates", "parameters": {"Jump": "trigger"},
    "start": "Idle",
    "states": {"Idle": {"duration": 0.1, "values": {"scale": [1, 1, 1]}},
               "Bounce": {"duration": 0.1, "values": {"scale": [1.5, 1.5, 1]}}},
    "transitions": [{"from": "Idle", "to": "Bounce", "when": {"Jump": true}},
                    {"from": "Bounce", "to": "Idle", "done": true}]})");
  Frames(3);
  EXPECT_EQ(anim.currentState(), "Idle");
  anim.SetEnabled(false);
  anim.SetTrigger("Jump");
  // These 0.4 s are longer than both states together, so a disabled animator that still ran would
  // have used up the trigger by now.
  Frames(20);
  EXPECT_TRUE(anim.GetTrigger("Jump"));
  EXPECT_EQ(anim.currentState(), "Idle");
  EXPECT_EQ(Scale(), Vec3(1, 1, 1));

  anim.SetEnabled(true);
  // This one frame both takes the transition and advances the new state, so the scale is already 1
  // + 0.5 x 0.2 = 1.1.
  Frame();
  EXPECT_EQ(anim.currentState(), "Bounce");
  EXPECT_FALSE(anim.GetTrigger("Jump"));  // consumed by the transition
  EXPECT_NEAR(Scale().x, 1.1f, 1e-4);     // a fifth of the way after 0.02 s of 0.1 s
  Frames(4);
  EXPECT_NEAR(Scale().x, 1.5f, 1e-4);
  // "done" lets Bounce go once its 0.1 s are over; six frames cover that change and the 0.1 s
  // blend back to 1.
  Frames(6);
  EXPECT_EQ(anim.currentState(), "Idle");
  EXPECT_NEAR(Scale().x, 1, 1e-4);
  Frames(10);
  EXPECT_EQ(anim.currentState(), "Idle");  // once: the trigger was used up
}

TEST_F(AnimatorTest, IntegerStateSelectsAPresetPose) {
  // The initial value fixes a parameter's type: 0 makes an integer, false a bool and the text
  // "trigger" a trigger. Both transitions start from "any", so the number alone picks the pose,
  // whichever state is running.
  auto& anim = Load("Rig", R"({"type": "AnimationStates", "parameters": {"State": 0},
    "states": {"View0": {"duration": 1, "values": {"position": [0, 1, -5], "rotation": [0, 0, 0]}},
               "View3": {"duration": 1, "ease": "smooth",
                         "values": {"position": [2, 1, 0], "rotation": [0, 90, 0]}}},
    "start": "View0",
    "transitions": [{"from": "any", "to": "View0", "when": {"State": 0}},
                    {"from": "any", "to": "View3", "when": {"State": 3}}]})");
  Frames(60);
  Transform& rig = scene_->Find("Rig")->transform();
  EXPECT_NEAR(rig.localPosition().z, -5, 1e-4);
  anim.SetInteger("State", 3);
  // 25 frames are 0.5 s of the 1 s blend, so x has gone from 0 to 1 on its way to 2.
  Frames(25);  // half-way: the smooth ease is at one half there too
  EXPECT_NEAR(rig.localPosition().x, 1, 1e-3);
  Frames(30);
  EXPECT_EQ(anim.currentState(), "View3");
  EXPECT_NEAR(rig.localPosition().x, 2, 1e-4);
  EXPECT_NEAR(rig.localEulerAngles().y, 90, 1e-2);
  EXPECT_EQ(anim.GetInteger("State"), 3);
  // A state that is running is not entered again while its condition keeps holding.
  EXPECT_GT(anim.stateTime(), 1);
}

// The dark overlay: "Block" darkens; a disabled animator leaves the screen black as code set
// it, and enabled again it takes the black away.
TEST_F(AnimatorTest, BoolDrivesImageAndGroupAlphaAndReEnablingBlendsAnew) {
  // A bare "alpha" drives the image on the animator's own object, while "Panel/groupAlpha" reaches
  // the group on a child through its path.
  auto& anim = Load("Dark", R"({"type": "AnimationStates", "parameters": {"Block": false},
    "start": "Clear",
    "states": {"Clear": {"duration": 0.5, "values": {"alpha": 0, "Panel/groupAlpha": 0}},
               "Dark": {"duration": 0.5, "values": {"alpha": 1, "Panel/groupAlpha": 1}}},
    "transitions": [{"from": "Clear", "to": "Dark", "when": {"Block": true}},
                    {"from": "Dark", "to": "Clear", "when": {"Block": false}}]})",
                    R"({"type": "Image", "color": [0, 0, 0, 1]},)",
                    R"([{"name": "Panel", "components": [{"type": "UiGroup"}]}])");
  auto* image = scene_->Find("Rig")->Get<Image>();
  auto* group = scene_->Find("Rig/Panel")->Get<UiGroup>();
  Frames(30);
  EXPECT_FLOAT_EQ(image->color.a, 0);
  EXPECT_FLOAT_EQ(group->alpha, 0);
  anim.SetBool("Block", true);
  // 13 frames are 0.26 s of 0.5 s, which gives 0.52; the tolerance of 0.03 covers the distance
  // from one half.
  Frames(13);
  EXPECT_NEAR(image->color.a, 0.5f, 0.03f);
  Frames(20);
  EXPECT_FLOAT_EQ(image->color.a, 1);
  EXPECT_FLOAT_EQ(group->alpha, 1);
  anim.SetBool("Block", false);
  Frames(30);
  EXPECT_FLOAT_EQ(image->color.a, 0);

  anim.SetEnabled(false);
  // This value is written behind the animator's back. It must survive ten frames while disabled,
  // and it is then the start of the next blend.
  image->color.a = 1;
  Frames(10);
  EXPECT_FLOAT_EQ(image->color.a, 1);
  anim.SetEnabled(true);
  // Clear blends from the black it finds, not from its earlier end value: after 0.24 s of 0.5 s
  // the alpha is 1 - 0.48 = 0.52. Resuming the finished state would show 0 at once.
  Frames(12);
  EXPECT_NEAR(image->color.a, 0.5f, 0.03f);
  Frames(20);
  EXPECT_FLOAT_EQ(image->color.a, 0);
}

// The plain fixture is used because Load expects content without errors.
TEST_F(ModelTest, FaultyAnimationContentIsReported) {
  Write("Resources/Anim/Bad.json", R"({"type": "AnimationStates", "parameters": {"Show": false},
    "states": {"A": {"values": {"wobble": 1, "alpha": "high"}}, "B": {}},
    "transitions": [{"from": "A", "to": "C", "when": {"Show": true}},
                    {"from": "A", "to": "B", "when": {"Hide": true}},
                    {"from": "A", "to": "B"}]})");
  Scene* s = LoadScene("Bad", R"([{"name": "Panel", "components": [
      {"type": "Animator", "states": "Anim/Bad"}]}])");
  ASSERT_NE(s, nullptr);
  auto errors = Errors();
  // Two errors come from the values of A, reported in name order although "wobble" stands first in
  // the text, and one from each transition. One fault does not stop the others from being found.
  ASSERT_EQ(errors.size(), 5u);
  EXPECT_THAT(errors[0], HasSubstr("AnimationStates.A.alpha: expected a number, found a string"));
  EXPECT_THAT(errors[1], HasSubstr("AnimationStates.A.wobble: unknown property \"wobble\""));
  EXPECT_THAT(errors[2], HasSubstr("must name states"));
  EXPECT_THAT(errors[3], HasSubstr("no parameter \"Hide\""));
  EXPECT_THAT(errors[4], HasSubstr("needs \"when\" or \"done\""));

  auto* anim = s->Find("Panel")->Get<Animator>();
  // Clearing the log leaves only the messages of the two setters below. "Show" exists but is a
  // bool, and "Up" was never declared; both calls are reported and neither creates a parameter.
  engine().log().Clear();
  anim->SetInteger("Show", 1);
  anim->SetTrigger("Up");
  EXPECT_THAT(Errors(), ::testing::ElementsAre(
                            "animator on \"Panel\": cannot set \"Show\": it has no int parameter "
                            "of that name",
                            "animator on \"Panel\": cannot set \"Up\": it has no trigger "
                            "parameter of that name"));
  Frames(3);  // what was understood still runs
  // No "start" is given, and A is the state that runs. The last transition has no condition, so
  // had it been kept, A would have been left for B.
  EXPECT_EQ(anim->currentState(), "A");
}

}  // namespace
}  // namespace vx::test
