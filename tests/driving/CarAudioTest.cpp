// The car's sound: engine pitch with the revs of its gears and volume with the throttle, squeal
// when the tyres slide, a knock on a hard hit, all silent with the sound setting off.
#include <gmock/gmock.h>

#include "CityFixture.h"
#include "driving/CarAudio.h"
#include "engine/audio/AudioSystem.h"
#include "engine/physics/Collider.h"
#include "platform/vehicle/VehicleController.h"
#include "settings/SettingsUIManager.h"

namespace vx::test {
namespace {

// The expected values follow from speed within a gear. First gear runs from 0 to 1, so 5 m/s gives
// 0.5. Higher gears start at 0.45: 15 m/s is halfway through the second, 0.45 + 0.55 * 0.5 =
// 0.725. Throttle at a standstill lifts the revs to 0.35, reversing counts like driving forward,
// and speeds above the top stay at 1.
TEST(CarAudioRevsTest, RevsClimbThroughEachGearAndDropAtTheChange) {
  const float top = 60;  // m/s, six gears of 10 m/s
  struct Case {
    float speed, throttle, revs;
  } cases[] = {
      {0, 0, 0},       {0, 1, 0.35f}, {5, 0, 0.5f},    {9.99f, 0, 0.999f}, {10.01f, 0, 0.4505f},
      {15, 0, 0.725f}, {-5, 0, 0.5f}, {59, 1, 0.945f}, {80, 1, 1},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(CarAudio::Revs(c.speed, top, 6, c.throttle), c.revs, 1e-3)
        << c.speed << " m/s, throttle " << c.throttle;
}

class CarAudioTest : public CityFixture {
 protected:
  CarAudioTest() {
    // Written in the constructor because the city file must be changed before SetUp opens it.
    WriteCity([](Json& game) { game["dynamicAreaLoading"] = false; });
  }
  void SetUp() override {
    OpenCity();
    Frames(2);
    car_ = Game()->currentCarController;
    // A fatal failure here keeps the test body from running with a null car.
    ASSERT_NE(car_, nullptr);
    car_->externalInput = true;
    audio_ = engine_->Find("CarSounds")->Get<CarAudio>();
  }
  // Writes the inputs again before each frame and rounds a partial frame up to a whole one. The
  // brake is left alone, so a test that needs it sets brakeInput itself.
  void Drive(float seconds, float throttle, float steer = 0, float handbrake = 0) {
    for (int i = 0; i < seconds / kDt; ++i) {
      car_->throttleInput = throttle;
      car_->steerInput = steer;
      car_->handbrakeInput = handbrake;
      Frames(1);
    }
  }
  VehicleController* car_ = nullptr;
  CarAudio* audio_ = nullptr;
};

TEST_F(CarAudioTest, TheEngineRevsWithTheCarAndGetsLouderOnTheThrottle) {
  AudioSource& engineSound = *audio_->engineSound;
  Drive(0.5f, 0);
  EXPECT_TRUE(engineSound.IsPlaying());
  EXPECT_NEAR(engineSound.pitch, audio_->idlePitch, 0.05f);
  // Kept as a number because engineSound is a live reference whose volume changes while driving.
  const float idleVolume = engineSound.volume;
  Drive(1.5f, 1);
  EXPECT_GT(engineSound.volume, idleVolume + 0.3f);
  EXPECT_GT(engineSound.pitch, audio_->idlePitch + 0.3f);
  // Through the gears: the pitch goes up and down, and on the whole up.
  float lowest = 9, highest = 0;
  // Sampled on each frame, since the pitch drops at a gear change and a single reading could miss
  // both ends.
  for (int i = 0; i < 8 / kDt; ++i) {
    Drive(kDt, 1);
    lowest = std::min(lowest, engineSound.pitch);
    highest = std::max(highest, engineSound.pitch);
  }
  // The pitch must get through at least 80 percent of the way from idle to redline.
  EXPECT_GT(highest, audio_->idlePitch + 0.8f * (audio_->redlinePitch - audio_->idlePitch));
  EXPECT_GT(highest - lowest, 0.5f);
  // A killed engine is silent.
  car_->KillEngine();
  Drive(0.2f, 0);
  EXPECT_FALSE(engineSound.IsPlaying());
}

TEST_F(CarAudioTest, TheTyresSquealInASlideAndNotOnAStraight) {
  // Returns the highest squeal volume heard during a stretch of driving. The stretches below share
  // one car and follow on from each other, so their order matters: the braking test uses the speed
  // gained on the straight.
  auto loudestWhile = [&](float seconds, float throttle, float brake, float steer,
                          float handbrake) {
    float loudest = 0;
    for (int i = 0; i < seconds / kDt; ++i) {
      car_->brakeInput = brake;
      Drive(kDt, throttle, steer, handbrake);
      // A sound that is not playing counts as 0, whatever volume it was left with.
      loudest = std::max(loudest, audio_->skidSound->IsPlaying() ? audio_->skidSound->volume : 0);
    }
    car_->brakeInput = 0;
    return loudest;
  };
  EXPECT_EQ(loudestWhile(4, 1, 0, 0, 0), 0) << "full throttle on a straight";
  EXPECT_GT(loudestWhile(1, 0, 1, 0, 0), 0.2f) << "hard on the brakes from speed";
  // The result is dropped; this only brings the car to a stop before the next check.
  loudestWhile(4, 0, 1, 0, 0);
  EXPECT_EQ(loudestWhile(3, 0, 1, 0, 0), 0) << "stopped, the pedal backs the car up quietly";
  // Builds up speed again, without which the handbrake turn would have nothing to slide.
  loudestWhile(3, 1, 0, 0, 0);
  EXPECT_GT(loudestWhile(2, 0.6f, 0, 1, 1), 0.3f) << "the handbrake turn slides the rear";
}

TEST_F(CarAudioTest, AHardHitKnocksLouderThanASoftOneAndSoftTouchesAreSilent) {
  audio_->Impact(0.5f);
  EXPECT_FALSE(audio_->impactSound->IsPlaying());
  audio_->Impact(3);
  EXPECT_TRUE(audio_->impactSound->IsPlaying());
  const float soft = audio_->impactSound->volume;
  Seconds(0.5);
  audio_->Impact(9);
  EXPECT_GT(audio_->impactSound->volume, soft);
  // A real hit: the car into a wall.
  SceneObject& wall = engine_->CreateObject("Wall");
  wall.transform().SetPosition(car_->transform().position() + car_->transform().forward() * 30 +
                               Vec3(0, 1, 0));
  // Turned like the car, so that its 20 unit wide side lies across the path, 30 units ahead.
  wall.transform().SetRotation(car_->transform().rotation());
  wall.transform().SetLocalScale({20, 2, 1});
  wall.Add<BoxCollider>();
  // Ends the knock made by hand above, so that a playing sound can only come from the wall.
  audio_->impactSound->Stop();
  bool knocked = false;
  // Stops at the first knock, as the sound could be over again by the end of the five seconds.
  for (int i = 0; i < 5 / kDt && !knocked; ++i) {
    Drive(kDt, 1);
    knocked = audio_->impactSound->IsPlaying();
  }
  EXPECT_TRUE(knocked);
}

TEST_F(CarAudioTest, TheSoundSettingSilencesTheCar) {
  Drive(1, 1);
  // Without a sound to begin with, the zero after switching off would prove nothing.
  ASSERT_GT(audio_->engineSound->audibleVolume(), 0);
  Game()->Get<SettingsUIManager>()->SoundFlag(false);
  // No frame runs in between, so the setting has to act at once, on a sound that is already
  // playing.
  EXPECT_EQ(audio_->engineSound->audibleVolume(), 0);
  Game()->Get<SettingsUIManager>()->SoundFlag(true);
  EXPECT_GT(audio_->engineSound->audibleVolume(), 0);
  // Paused with the game.
  Press("GameCanvas/Pause");
  // The setting is on again by now, so this silence comes from the pause alone.
  EXPECT_EQ(audio_->engineSound->audibleVolume(), 0);
}

}  // namespace
}  // namespace vx::test
