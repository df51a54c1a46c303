#pragma once
// How a tyre turns slip into grip. The share of its peak friction rises steeply with the slip,
// peaks, then falls away towards a sliding share: a tyre pushed past its peak gives less, so a
// slide has to be held (counter-steer, throttle) or it ends, and a sliding tyre that slows its
// slip grips again. Driving, braking and cornering share one friction circle. Pure functions,
// used by the VehicleController in every sub-step.
#include <numbers>

namespace vx::tyre {

inline constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
// Where sideways grip peaks: a sports tyre's 6 to 8 degrees.
inline constexpr float kPeakSlipAngle = 7 * kDegToRad;
// What a fully sliding tyre (a locked wheel, a car well sideways) keeps of its peak.
inline constexpr float kSlideShare = 0.72f;
// Below this speed of the contact along the tyre, slip angles are taken against it: a car
// crawling or at rest neither divides by nothing nor loses its grip to a small sideways drift.
inline constexpr float kSlipFloorSpeed = 2.0f;  // m/s

// The share of peak grip at `slipOverPeak` (slip divided by the peak's slip, >= 0).
float GripShare(float slipOverPeak);

// The slip angle (radians, >= 0) of a contact moving `along` and `across` the tyre (m/s).
float SlipAngle(float along, float across);

// What is left for driving or braking of a tyre already using `lateralShare` (0..1) of its
// grip sideways, as a share of its grip along.
float LongitudinalRoom(float lateralShare);

}  // namespace vx::tyre
