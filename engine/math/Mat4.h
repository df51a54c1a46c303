#pragma once
// Column-major 4x4 matrices, laid out as the GPU takes them. They work in the engine's own
// left-handed space (Y up, Z forward); only the projections turn it into OpenGL's clip space, so
// no axis is flipped anywhere else.
#include <array>

#include "engine/math/Quat.h"
#include "engine/math/Vec.h"

namespace vx {

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
};

struct Mat4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  float& at(int row, int col) { return m[static_cast<size_t>(col * 4 + row)]; }
  float at(int row, int col) const { return m[static_cast<size_t>(col * 4 + row)]; }
  const float* data() const { return m.data(); }

  static Mat4 Identity() { return {}; }
  static Mat4 Translation(Vec3 t);
  static Mat4 Scaling(Vec3 s);
  static Mat4 Rotation(Quat q);
  // Translation * rotation * scale, the order a transform applies its parts in.
  static Mat4 TRS(Vec3 t, Quat r, Vec3 s);
  // A camera looking down +Z: depth `near`..`far` maps to -1..1 with w = z.
  static Mat4 Perspective(float fovYDegrees, float aspect, float near, float far);
  static Mat4 Orthographic(float halfWidth, float halfHeight, float near, float far);
  // 2D pixel space with y down: (0,0) top left, (w,h) bottom right.
  static Mat4 Screen(float width, float height);

  Mat4 operator*(const Mat4& o) const;
  Vec4 operator*(Vec4 v) const;
  Vec3 TransformPoint(Vec3 p) const;
  Vec3 TransformDirection(Vec3 d) const;
  Mat4 Inverse() const;
  Mat4 Transposed() const;
  // The upper 3x3 of the inverse transpose, for normals under non-uniform scale.
  std::array<float, 9> NormalMatrix() const;
};

}  // namespace vx
