#pragma once
// The two pedals as a driver means them. Throttle drives forward; the brake slows the car and,
// once it stands, holds it. Reverse engages only at a standstill: when the brake is pressed
// again after being let up there, or when it has been held there for half a second; then the
// brake pedal drives backwards. Whichever pedal pushes against the way the car moves brakes
// it, so a car rolling backwards stops under the throttle before it drives forward. A car
// standing still with no drive asked for holds itself. The VehicleController asks once per
// sub-step.
namespace vx {

struct PedalDemand {
  float drive = 0;      // -1 (full reverse) .. 1 (full throttle)
  float footBrake = 0;  // 0..1
  bool hold = false;    // standing still with no drive: held in place
};

class DrivePedals {
 public:
  // m/s along the heading; the route follower takes a car for stopped there too.
  static constexpr float kStandstill = 0.5f;
  static constexpr float kHoldToReverse = 0.5f;  // seconds the brake holds before backing up

  // `forwardSpeed` in m/s along the car's heading (negative backwards).
  PedalDemand Update(float throttle, float brake, float forwardSpeed, bool engineRunning, float dt);
  bool reversing() const { return reverse_; }
  void Reset();

 private:
  bool reverse_ = false;
  // The brake has been up while the car stood: the next press at a standstill backs up at once.
  bool armed_ = true;
  float heldStill_ = 0;  // seconds the brake has held the car at a standstill
};

}  // namespace vx
