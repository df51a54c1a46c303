// The small behaviours scene objects carry: a flare that blinks only in the garage, an object
// turning about its vertical axis, a scrolling arrow texture, an object that removes itself after
// five seconds, and the developer's frame-time label.
#include <gmock/gmock.h>

#include "CityFixture.h"
#include "driving/WorldBehaviours.h"
#include "engine/app/Application.h"
#include "engine/graphics/LensFlare.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/ui/UiSystem.h"

namespace vx::test {
namespace {

// The engine, city and frame helpers come from CityFixture; what is added here is creating an
// object by name and counting a flare's changes.
class WorldBehavioursTest : public CityFixture {
 protected:
  SceneObject& Make(const char* name) { return engine_->CreateObject(name); }
  // Loads the scene, puts a flare and its blinker on one object, then compares enabled() after
  // each frame with the frame before. The starting state is read before the first frame, so a
  // change in that frame counts too. The loop runs at least half a frame longer than asked: a
  // quotient of 100.2 gives 101 frames.
  int Toggles(const char* scene, double seconds) {
    Boot();
    engine_->scenes().LoadNow(scene);
    SceneObject& o = Make("Flare");
    auto& flare = o.Add<LensFlare>();
    o.Add<LightFlareBlink>();
    int toggles = 0;
    bool was = flare.enabled();
    for (int i = 0; i < seconds / kDt + 0.5; ++i) {
      Frames(1);
      toggles += flare.enabled() != was;
      was = flare.enabled();
    }
    return toggles;
  }
};

TEST_F(WorldBehavioursTest, AFlareBlinksEveryHalfSecondInTheGarageAndNeverElsewhere) {
  // Changes fall at 0.5, 1.0, 1.5 and 2.0 s, which makes 4. The extra 0.01 s takes the run past
  // the last of them, well short of the next at 2.5 s.
  EXPECT_EQ(Toggles("Garage", 2.01), 4);
  EXPECT_EQ(Toggles("City", 2.01), 0);
}

TEST_F(WorldBehavioursTest, ARotatingObjectTurnsTenDegreesASecondAboutItsOwnUp) {
  OpenCity();
  SceneObject& o = Make("Sign");
  o.transform().SetLocalEulerAngles({0, 0, 30});  // its own up is tilted
  o.Add<RotateScript>();
  const Vec3 up = o.transform().up();
  Seconds(3);
  EXPECT_NEAR((o.transform().up() - up).Length(), 0, 1e-4) << "it turns about its own up";
  // The dot product of two unit vectors is the cosine of the angle between them. Rounding can push
  // it just past 1, where acos gives NaN, hence the clamp. 57.29578 turns radians into degrees,
  // and 3 s at 10 degrees a second is 30.
  const Vec3 f0 = Quat::Euler({0, 0, 30}) * Vec3::Forward(), f1 = o.transform().forward();
  EXPECT_NEAR(std::acos(std::clamp(Vec3::Dot(f0, f1), -1.0f, 1.0f)) * 57.29578f, 30, 0.3);
}

TEST_F(WorldBehavioursTest, AnArrowScrollsItsOwnMaterialWithGameTime) {
  OpenCity();
  SceneObject& o = Make("Arrow");
  auto& r = o.Add<MeshRenderer>();
  auto shared = std::make_shared<Material>();
  r.SetSharedMaterial(shared);
  auto& arrow = o.Add<VX_ScrollingArrow>();
  arrow.scrollSpeed = 0.25f;
  Seconds(1);
  // The offset follows the engine's clock, not the arrow's age, so time spent opening the city
  // counts as well.
  const float t = static_cast<float>(engine_->time().time());
  EXPECT_NEAR(r.material()->GetTextureOffset("_MainTex").x, t * 0.25f, 1e-4);
  EXPECT_EQ(shared->GetTextureOffset("_MainTex").x, 0) << "the shared material stays as it was";
}

TEST_F(WorldBehavioursTest, AProjectileLastsFiveSecondsOfGameTime) {
  OpenCity();
  SceneObject& o = Make("Projectile");
  o.Add<Projectile>();
  // 4.9 s and the later 0.2 s add up to 5.1 s of game time. Had the 3 frozen seconds counted, the
  // object would be gone by the second lookup.
  Seconds(4.9);
  EXPECT_NE(engine_->Find("Projectile"), nullptr);
  engine_->SetTimeScale(0);
  Seconds(3);
  EXPECT_NE(engine_->Find("Projectile"), nullptr) << "held while the game is frozen";
  engine_->SetTimeScale(1);
  Seconds(0.2);
  EXPECT_EQ(engine_->Find("Projectile"), nullptr);
}

TEST_F(WorldBehavioursTest, TheFrameLabelShowsOnlyWithTheSwitchAndIsAFiftiethOfTheScreenHigh) {
  OpenCity();
  Frames(1);
  EXPECT_FALSE(Shown("FPS")) << "the switch is off in a release build";
  Application::Of(*engine_).SetScreenSize(1920, 1080);
  world().showFPS = true;
  SceneObject& o = Make("Label");
  o.Add<FPSDisplay>();
  Frames(120);  // the smoothed frame time settles
  const auto& labels = UiSystem::Of(*engine_).labels();
  ASSERT_EQ(labels.size(), 1u);
  // 1080 / 50 is 21.6, cut down to a whole 21 for both font and height.
  EXPECT_EQ(labels[0].fontSize, 21);
  EXPECT_EQ(labels[0].rect.height, 21);
  EXPECT_EQ(labels[0].rect.width, 1920);
  // A frame of 1/60 s is 16.67 ms, shown with one decimal.
  EXPECT_EQ(labels[0].text, "16.7 ms (60 fps)");
}

}  // namespace
}  // namespace vx::test
