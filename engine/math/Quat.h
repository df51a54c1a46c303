#pragma once
// Rotations. Euler angles are degrees applied Z, then X, then Y, and read back in [0, 360).
#include "engine/math/Vec.h"

namespace vx {

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quat() = default;
  constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quat Identity() { return {}; }
  static Quat Euler(Vec3 degrees);
  static Quat Euler(float xDeg, float yDeg, float zDeg) { return Euler({xDeg, yDeg, zDeg}); }
  static Quat AngleAxis(float degrees, Vec3 axis);
  // Rotation whose forward (+Z) is `forward` and whose up is as close to `up` as possible.
  static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());
  static Quat Slerp(Quat a, Quat b, float t);
  static float Angle(Quat a, Quat b);  // degrees between two rotations

  Vec3 EulerAngles() const;
  Quat Inverse() const { return {-x, -y, -z, w}; }
  Quat Normalized() const;
  Quat operator*(Quat o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  Vec3 operator*(Vec3 v) const;
  constexpr bool operator==(const Quat&) const = default;
  static float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
};

// Wraps an angle in degrees into [0, 360).
float WrapDegrees(float degrees);

}  // namespace vx
