#include "platform/vehicle/Tyre.h"

#include <algorithm>
#include <cmath>

namespace vx::tyre {
namespace {
// How far past the peak (in peak slips) the grip takes to fall to the sliding share.
constexpr float kFallWidth = 2.5f;
}  // namespace

float GripShare(float x) {
  if (x <= 0) return 0;
  // A parabola up to the peak: twice the peak's slope at the start, flat at the top.
  if (x <= 1) return x * (2 - x);
  const float t = std::min((x - 1) / kFallWidth, 1.0f);
  return 1 - (1 - kSlideShare) * t * t * (3 - 2 * t);
}

float SlipAngle(float along, float across) {
  return std::atan2(std::fabs(across), std::max(std::fabs(along), kSlipFloorSpeed));
}

float LongitudinalRoom(float lateralShare) {
  const float s = std::clamp(lateralShare, 0.0f, 1.0f);
  return std::sqrt(1 - s * s);
}

}  // namespace vx::tyre
