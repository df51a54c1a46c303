/*
 * Derives a frustum's planes from the rows of a view-projection matrix and its corners from the
 * inverse, then answers box and ground queries from them.
 */
#include "engine/math/Frustum.h"

#include <algorithm>

namespace vx {

Frustum Frustum::Of(const Mat4& m) {
  Frustum f;
  auto row = [&](int r) { return Vec4{m.at(r, 0), m.at(r, 1), m.at(r, 2), m.at(r, 3)}; };
  const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  // Clip space keeps -w <= x <= w, and likewise y and z, so row 3 plus or minus another row gives
  // an inward plane. Dividing by the normal's length makes Distance a world distance, which
  // SeesSphere compares with a radius.
  auto make = [](Vec4 a, Vec4 b, float s) {
    Vec3 n{a.x + s * b.x, a.y + s * b.y, a.z + s * b.z};
    float d = a.w + s * b.w;
    float l = n.Length();
    return l > 0 ? Plane{n / l, d / l} : Plane{n, d};
  };
  f.planes[0] = make(r3, r0, 1);
  f.planes[1] = make(r3, r0, -1);
  f.planes[2] = make(r3, r1, 1);
  f.planes[3] = make(r3, r1, -1);
  f.planes[4] = make(r3, r2, 1);
  f.planes[5] = make(r3, r2, -1);
  const Mat4 inverse = m.Inverse();
  for (int i = 0; i < 8; ++i) {
    // The bits of i pick the signs of x, y and z: i = 5 is (1, -1, 1). Dividing by w then undoes
    // the projection.
    Vec4 c = inverse * Vec4{i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f, 1};
    f.corners[i] = Vec3{c.x, c.y, c.z} / (c.w != 0 ? c.w : 1);
  }
  return f;
}

bool Frustum::SeesBox(Vec3 min, Vec3 max) const {
  for (const Plane& p : planes) {
    // The corner furthest along the plane's normal.
    Vec3 far{p.normal.x >= 0 ? max.x : min.x, p.normal.y >= 0 ? max.y : min.y,
             p.normal.z >= 0 ? max.z : min.z};
    if (p.Distance(far) < 0) return false;
  }
  return true;
}

// Height is ignored: the result is the x and z bounds of all eight corners.
void Frustum::GroundExtent(float& minX, float& minZ, float& maxX, float& maxZ) const {
  minX = maxX = corners[0].x;
  minZ = maxZ = corners[0].z;
  for (const Vec3& c : corners) {
    minX = std::min(minX, c.x);
    maxX = std::max(maxX, c.x);
    minZ = std::min(minZ, c.z);
    maxZ = std::max(maxZ, c.z);
  }
}

}  // namespace vx
