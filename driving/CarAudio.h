#pragma once
// The player's car as it sounds: an engine loop whose pitch follows the revs of a simple
// gearbox and whose volume follows the throttle, tyre squeal that swells with the wheels' slip,
// and a knock on every hard hit, louder the harder. The sources are ordinary ones, so the
// sound setting and the pause screen reach them as they reach every effect. It finds the car
// through the controller and listens to the car's collisions through a small component it
// puts on the car.
#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/content/TypeRegistry.h"

namespace vx {

class VX_GameManager;
class VehicleController;
struct Collision;

class CarAudio : public Component {
 public:
  VX_GameManager* game = nullptr;
  AudioSource* engineSound = nullptr;  // a loop recorded at 3 000 rpm
  AudioSource* skidSound = nullptr;    // a loop
  AudioSource* impactSound = nullptr;  // one knock
  int gears = 6;
  float idlePitch = 0.3f;  // the loop's pitch at idle and at the red line
  float redlinePitch = 2.2f;
  float idleVolume = 0.35f, fullThrottleVolume = 0.9f;
  float slipStart = 0.25f, slipFull = 0.75f;  // wheel slip from which squeal starts and peaks
  float skidVolume = 0.8f;
  float softestImpact = 1.5f, hardestImpact = 9;  // speed change of the hit, metres per second

  // A hit of the car: the speed change it caused.
  void Impact(float speedChange);

  void OnFrame() override;
  void OnDestroyed() override;

  template <class B>
  static void Describe(B& t) {
    t.field("game", &CarAudio::game)
        .field("engineSound", &CarAudio::engineSound)
        .field("skidSound", &CarAudio::skidSound)
        .field("impactSound", &CarAudio::impactSound)
        .field("gears", &CarAudio::gears)
        .field("idlePitch", &CarAudio::idlePitch)
        .field("redlinePitch", &CarAudio::redlinePitch)
        .field("idleVolume", &CarAudio::idleVolume)
        .field("fullThrottleVolume", &CarAudio::fullThrottleVolume)
        .field("slipStart", &CarAudio::slipStart)
        .field("slipFull", &CarAudio::slipFull)
        .field("skidVolume", &CarAudio::skidVolume)
        .field("softestImpact", &CarAudio::softestImpact)
        .field("hardestImpact", &CarAudio::hardestImpact);
  }

  // The engine's revs, 0 at idle to 1 at the red line, for a car going `speed` m/s (either way)
  // with a top speed of `topSpeed` m/s through `gears` evenly spread gears, under `throttle`.
  static float Revs(float speed, float topSpeed, int gears, float throttle);

 private:
  void Follow(VehicleController& car);

  SceneObject* heard_ = nullptr;  // the car whose collisions reach Impact (compared, never used)
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  float revs_ = 0, load_ = 0;  // smoothed
  double lastImpact_ = -1;
};

}  // namespace vx
