#include "driving/CarAudio.h"

#include <algorithm>
#include <cmath>

#include "driving/VX_GameManager.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/WheelCollider.h"

namespace vx {

namespace {
constexpr float kKmh = 3.6f;
// How quickly the revs and the load follow the car (1/s): a real engine's inertia.
constexpr float kRevsRate = 9, kLoadRate = 6;
// Squeal needs the car to move; a car spinning its wheels at a standstill only revs.
constexpr float kSkidFromSpeed = 2;  // m/s
// The body's sideways speed from which a slide squeals, and the more that makes it loudest.
constexpr float kSkidSideways = 0.8f, kSkidSidewaysFull = 3;  // m/s
// Knocks closer together than this are one knock.
constexpr double kImpactGap = 0.2;  // seconds
// Where a gear's revs start after the change up; the first gear starts at idle.
constexpr float kRevsAfterShift = 0.45f;

float Smooth(float current, float target, float rate, float dt) {
  return current + (target - current) * (1 - std::exp(-rate * dt));
}

// Tells the car's sound about the car's hits; it sits on the car, where collisions arrive.
class CarImpacts : public Component {
 public:
  CarAudio* audio = nullptr;
  std::shared_ptr<bool> audioAlive;  // the car may outlive its sound by a frame
  void OnCollided(const Collision& c) override {
    if (!audio || !audioAlive || !*audioAlive) return;
    const auto* body = Get<RigidBody>();
    const float mass = body && body->mass > 0 ? body->mass : 1;
    audio->Impact(c.impulse.Length() / mass);
  }
};
}  // namespace

float CarAudio::Revs(float speed, float topSpeed, int gears, float throttle) {
  const float v = std::fabs(speed);
  const int n = std::max(gears, 1);
  const float span = std::max(topSpeed, 1.0f) / static_cast<float>(n);
  const int gear = std::min(static_cast<int>(v / span), n - 1);
  const float within = std::clamp((v - static_cast<float>(gear) * span) / span, 0.0f, 1.0f);
  const float from = gear == 0 ? 0 : kRevsAfterShift;
  float revs = from + (1 - from) * within;
  // Standing or crawling, the throttle revs the engine freely.
  if (gear == 0) revs = std::max(revs, 0.35f * std::clamp(throttle, 0.0f, 1.0f));
  return std::clamp(revs, 0.0f, 1.0f);
}

void CarAudio::Impact(float speedChange) {
  if (!impactSound || speedChange < softestImpact) return;
  const double now = engine().time().realTimeSinceLaunch();
  if (lastImpact_ >= 0 && now - lastImpact_ < kImpactGap) return;
  lastImpact_ = now;
  impactSound->volume =
      std::clamp(speedChange / std::max(hardestImpact, softestImpact + 0.1f), 0.25f, 1.0f);
  impactSound->Play();
}

void CarAudio::OnFrame() {
  VehicleController* car = game ? game->currentCarController : nullptr;
  if (!car) return;
  if (&car->object() != heard_) {
    heard_ = &car->object();
    auto& impacts = heard_->Add<CarImpacts>();
    impacts.audio = this;
    impacts.audioAlive = alive_;
  }
  Follow(*car);
}

void CarAudio::Follow(VehicleController& car) {
  const float dt = engine().time().deltaTime();
  if (dt <= 0) return;  // a frozen game holds its sound (the pause holds the sources too)
  const float throttle = car.engineRunning ? std::clamp(car.throttleInput, 0.0f, 1.0f) : 0;
  revs_ = Smooth(revs_, Revs(car.forwardSpeed, car.maximumSpeed / kKmh, gears, throttle), kRevsRate,
                 dt);
  load_ = Smooth(load_, throttle, kLoadRate, dt);
  if (engineSound) {
    if (!car.engineRunning) {
      if (engineSound->IsPlaying()) engineSound->Stop();
    } else {
      engineSound->pitch = idlePitch + (redlinePitch - idlePitch) * revs_;
      engineSound->volume = idleVolume + (fullThrottleVolume - idleVolume) * load_;
      if (!engineSound->IsPlaying() && !engineSound->IsPaused()) engineSound->Play();
    }
  }
  if (skidSound) {
    // Tyres squeal when they slide: sideways in a drift or a hard turn, along when the brakes
    // bite hard. Wheelspin under the throttle alone stays quiet.
    float slip = 0;
    for (const WheelCollider* w : car.wheelColliders)
      if (w->grounded) slip = std::max(slip, w->slip);
    const float grip =
        std::clamp((slip - slipStart) / std::max(slipFull - slipStart, 0.01f), 0.0f, 1.0f);
    float sideways = 0;
    if (const RigidBody* body = car.body())
      sideways = std::fabs(Vec3::Dot(body->velocity(), car.transform().right()));
    const float drift = std::clamp((sideways - kSkidSideways) / kSkidSidewaysFull, 0.0f, 1.0f);
    // Held at a standstill the brake pedal backs the car up: that is driving, not braking.
    const float braking = std::fabs(car.forwardSpeed) > kSkidFromSpeed && !car.reversing()
                              ? std::clamp(car.brakeInput + car.handbrakeInput, 0.0f, 1.0f)
                              : 0.0f;
    const float f = grip * std::max(drift, braking);
    skidSound->volume = skidVolume * f;
    skidSound->pitch = 0.9f + 0.25f * f;
    if (f > 0.02f && !skidSound->IsPlaying() && !skidSound->IsPaused())
      skidSound->Play();
    else if (f <= 0.02f && skidSound->IsPlaying())
      skidSound->Stop();
  }
}

void CarAudio::OnDestroyed() { *alive_ = false; }

}  // namespace vx
