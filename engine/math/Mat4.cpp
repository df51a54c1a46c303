/*
 * Builds, multiplies and inverts 4x4 matrices for column vectors: translation sits in column 3,
 * and in a product the right-hand matrix acts first. The builders start from a default matrix,
 * which is the identity, and set only the entries that differ. Projections map depth to -1..1,
 * with the camera looking along +z.
 */
#include "engine/math/Mat4.h"

#include <cmath>
#include <numbers>

namespace vx {

Mat4 Mat4::Translation(Vec3 t) {
  Mat4 r;
  r.at(0, 3) = t.x;
  r.at(1, 3) = t.y;
  r.at(2, 3) = t.z;
  return r;
}

Mat4 Mat4::Scaling(Vec3 s) {
  Mat4 r;
  r.at(0, 0) = s.x;
  r.at(1, 1) = s.y;
  r.at(2, 2) = s.z;
  return r;
}

// The formulas hold for unit quaternions only, hence the normalising. A quarter turn about y has
// wy = yy = 0.5, so entry (0, 2) is 1 and +z turns to +x.
Mat4 Mat4::Rotation(Quat q) {
  q = q.Normalized();
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  Mat4 r;
  r.at(0, 0) = 1 - 2 * (yy + zz);
  r.at(0, 1) = 2 * (xy - wz);
  r.at(0, 2) = 2 * (xz + wy);
  r.at(1, 0) = 2 * (xy + wz);
  r.at(1, 1) = 1 - 2 * (xx + zz);
  r.at(1, 2) = 2 * (yz - wx);
  r.at(2, 0) = 2 * (xz - wy);
  r.at(2, 1) = 2 * (yz + wx);
  r.at(2, 2) = 1 - 2 * (xx + yy);
  return r;
}

// Equals Translation * Rotation * Scaling without the two products: scaling the rotation's columns
// applies s first, along the object's own axes.
Mat4 Mat4::TRS(Vec3 t, Quat q, Vec3 s) {
  Mat4 r = Rotation(q);
  for (int row = 0; row < 3; ++row) {
    r.at(row, 0) *= s.x;
    r.at(row, 1) *= s.y;
    r.at(row, 2) *= s.z;
  }
  r.at(0, 3) = t.x;
  r.at(1, 3) = t.y;
  r.at(2, 3) = t.z;
  return r;
}

// fovY is the full vertical angle in degrees, so dividing by 360 gives half of it in radians: 90
// degrees gives t = 1. With n = 1 and f = 3 the depth row is 2z - 3, which after division by w = z
// gives -1 at the near plane and 1 at the far one. n and f must differ.
Mat4 Mat4::Perspective(float fovY, float aspect, float n, float f) {
  float t = 1.0f / std::tan(fovY * std::numbers::pi_v<float> / 360.0f);
  Mat4 r;
  // Clears the identity's diagonal; a 1 left at (3, 3) would make w equal z + 1 instead of z.
  r.m.fill(0);
  r.at(0, 0) = t / (aspect > 0 ? aspect : 1);
  r.at(1, 1) = t;
  r.at(2, 2) = (f + n) / (f - n);
  r.at(2, 3) = -2 * f * n / (f - n);
  r.at(3, 2) = 1;
  return r;
}

// hw and hh are half extents, so x = hw lands on 1. None of hw, hh or f - n may be 0.
Mat4 Mat4::Orthographic(float hw, float hh, float n, float f) {
  Mat4 r;
  r.at(0, 0) = 1 / hw;
  r.at(1, 1) = 1 / hh;
  r.at(2, 2) = 2 / (f - n);
  r.at(2, 3) = -(f + n) / (f - n);
  return r;
}

// Maps pixels counted from the top left with y down: (0, 0) goes to (-1, 1) and (w, h) to (1, -1).
Mat4 Mat4::Screen(float w, float h) {
  Mat4 r;
  r.at(0, 0) = 2 / w;
  r.at(1, 1) = -2 / h;
  r.at(0, 3) = -1;
  r.at(1, 3) = 1;
  return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
      r.at(row, c) = s;
    }
  return r;
}

Vec4 Mat4::operator*(Vec4 v) const {
  return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z + at(0, 3) * v.w,
          at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z + at(1, 3) * v.w,
          at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z + at(2, 3) * v.w,
          at(3, 0) * v.x + at(3, 1) * v.y + at(3, 2) * v.z + at(3, 3) * v.w};
}

// The resulting w is dropped, not divided by, so this suits affine matrices and not projections.
Vec3 Mat4::TransformPoint(Vec3 p) const {
  Vec4 r = *this * Vec4{p.x, p.y, p.z, 1};
  return {r.x, r.y, r.z};
}

// With w = 0 translation has no effect, but scale does, so a unit direction may come back with
// another length.
Vec3 Mat4::TransformDirection(Vec3 d) const {
  Vec4 r = *this * Vec4{d.x, d.y, d.z, 0};
  return {r.x, r.y, r.z};
}

Mat4 Mat4::Transposed() const {
  Mat4 r;
  for (int row = 0; row < 4; ++row)
    for (int c = 0; c < 4; ++c) r.at(row, c) = at(c, row);
  return r;
}

Mat4 Mat4::Inverse() const {
  // Cofactor expansion; a singular matrix (a zero scale) gives the identity rather than NaNs.
  const auto& a = m;
  // Fills in the transposed cofactors by flat index. The same formulas serve row or column
  // storage, since inverting a transpose gives the transposed inverse.
  std::array<float, 16> inv{};
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
           a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
            a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
           a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Reuses four cofactors already computed, expanding along a single line of the matrix.
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  // The limit is absolute, so very small scales count as singular too: 1e-7 on all three axes
  // gives a determinant of 1e-21 and returns the identity.
  if (std::fabs(det) < 1e-20f) return {};
  Mat4 r;
  for (size_t i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
  return r;
}

// The inverse transpose keeps normals perpendicular to surfaces under uneven scale: a scale of (2,
// 1, 1) gives 0.5 for x. The nine values are listed column by column, and transformed normals may
// need normalising again.
std::array<float, 9> Mat4::NormalMatrix() const {
  Mat4 it = Inverse().Transposed();
  return {it.at(0, 0), it.at(1, 0), it.at(2, 0), it.at(0, 1), it.at(1, 1),
          it.at(2, 1), it.at(0, 2), it.at(1, 2), it.at(2, 2)};
}

}  // namespace vx
