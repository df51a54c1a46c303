/*
 * Turns pedal positions into a drive and brake demand, first updating the direction state kept
 * between calls, then deriving the demand from it and the speed.
 */
#include "platform/vehicle/DrivePedals.h"

#include <algorithm>

namespace vx {

void DrivePedals::Reset() {
  reverse_ = false;
  armed_ = true;
  heldStill_ = 0;
}

PedalDemand DrivePedals::Update(float throttle, float brake, float forwardSpeed, bool engineRunning,
                                float dt) {
  throttle = engineRunning ? std::clamp(throttle, 0.0f, 1.0f) : 0;
  brake = std::clamp(brake, 0.0f, 1.0f);
  const bool still = forwardSpeed > -kStandstill && forwardSpeed < kStandstill;

  if (throttle > 0 || !engineRunning) reverse_ = false;
  if (brake == 0) {
    heldStill_ = 0;
    if (still) armed_ = true;
  } else if (still && !reverse_ && engineRunning) {
    heldStill_ += dt;
    // After driving, armed_ is false and only the hold time counts: with dt 0.125 the fourth call
    // at a standstill engages reverse.
    if (armed_ || heldStill_ >= kHoldToReverse) reverse_ = true;
  }
  // Moving: the stop that ends it is held before any reverse.
  if (!still && !reverse_) armed_ = false;

  PedalDemand d;
  if (reverse_) {
    d.drive = forwardSpeed > kStandstill ? 0 : -brake;
    d.footBrake = forwardSpeed > kStandstill ? brake : 0;
  } else {
    // Rolling backwards out of reverse, the throttle adds to the foot brake instead of driving.
    const bool backwards = forwardSpeed <= -kStandstill;
    d.drive = backwards ? 0 : throttle;
    d.footBrake = std::min(1.0f, brake + (backwards ? throttle : 0));
  }
  d.hold = still && d.drive == 0;
  return d;
}

}  // namespace vx
